#pragma once
// Scene files are parsed once into this tree, which keeps the file and line of every node.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf {

struct DocNode {
    enum class Kind { Null, Scalar, Sequence, Map };
    Kind kind = Kind::Null;
    std::string scalar;         // the text of a scalar
    bool quoted = false;        // a scalar written in quotes is always text
    std::string key;            // the key of a map entry
    std::vector<DocNode> items; // a list's items, or a map's entries in file order (keys unique)
    std::shared_ptr<const std::string> file;
    int line = 0; // 1-based

    bool isNull() const { return kind == Kind::Null; }
    bool isScalar() const { return kind == Kind::Scalar; }
    bool isSequence() const { return kind == Kind::Sequence; }
    bool isMap() const { return kind == Kind::Map; }
    const DocNode* get(std::string_view key) const;
    DocNode* get(std::string_view key);
    /// "file:line" for messages.
    std::string where() const;
    const char* kindName() const;
};

/// Parses a YAML text. On failure returns false with `error` as "file:line: message".
/// Duplicate keys are errors.
bool parseDocument(std::string_view text, const std::string& fileName, DocNode& out, std::string& error);
bool loadDocument(const std::string& path, const std::string& displayName, DocNode& out, std::string& error);

/// The closest of `candidates` to `word`, or "" when none is close enough to suggest.
std::string closestMatch(std::string_view word, const std::vector<std::string>& candidates);

} // namespace qf
