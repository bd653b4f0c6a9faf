/*
 * Turns YAML text into a DocNode tree and finds near misses among names. loadDocument reads the
 * file and hands its bytes to parseDocument, which lets yaml-cpp parse them and has Converter copy
 * the result recursively. The first failure stops the conversion, and its message reaches the
 * caller through Converter::error. closestMatch stands apart and serves the hints in error
 * messages.
 */
#include "engine/scene/document.hpp"

#include <fmt/core.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qf {

// A linear scan over items; a node that is not a map gives null, so callers may look up a key
// before checking the kind.
const DocNode* DocNode::get(std::string_view key) const {
    if (kind != Kind::Map) return nullptr;
    for (auto& v : items)
        if (v.key == key) return &v;
    return nullptr;
}

DocNode* DocNode::get(std::string_view key) {
    if (kind != Kind::Map) return nullptr;
    for (auto& v : items)
        if (v.key == key) return &v;
    return nullptr;
}

std::string DocNode::where() const {
    return fmt::format("{}:{}", file ? *file : std::string("?"), line);
}

const char* DocNode::kindName() const {
    switch (kind) {
    case Kind::Null:
        return "nothing";
    case Kind::Scalar:
        return "a value";
    case Kind::Sequence:
        return "a list";
    case Kind::Map:
        return "a map";
    }
    return "?";
}

namespace {

struct Converter {
    std::shared_ptr<const std::string> file;
    std::string error;

    bool convert(const YAML::Node& in, DocNode& out) {
        out.file = file;
        out.line = in.Mark().line + 1;
        switch (in.Type()) {
        case YAML::NodeType::Undefined:
        case YAML::NodeType::Null:
            out.kind = DocNode::Kind::Null;
            return true;
        case YAML::NodeType::Scalar:
            out.kind = DocNode::Kind::Scalar;
            out.scalar = in.Scalar();
            // yaml-cpp gives a scalar that is not plain the tag "!", which is how "12" in quotes
            // is told from a bare 12.
            out.quoted = in.Tag() == "!";
            return true;
        case YAML::NodeType::Sequence:
            out.kind = DocNode::Kind::Sequence;
            out.items.reserve(in.size());
            for (const YAML::Node& item : in) {
                out.items.emplace_back();
                if (!convert(item, out.items.back())) return false;
            }
            return true;
        case YAML::NodeType::Map:
            // Must be set before the loop: the duplicate check calls out.get, which finds nothing
            // in a node that is not a map.
            out.kind = DocNode::Kind::Map;
            for (auto it = in.begin(); it != in.end(); ++it) {
                if (!it->first.IsScalar()) {
                    error =
                        fmt::format("{}:{}: a key must be a plain name", *file, it->first.Mark().line + 1);
                    return false;
                }
                std::string key = it->first.Scalar();
                if (out.get(key)) {
                    error = fmt::format("{}:{}: duplicate key \"{}\"", *file, it->first.Mark().line + 1, key);
                    return false;
                }
                out.items.emplace_back();
                DocNode& value = out.items.back();
                // The recursion appends only to value.items, so the reference into out.items stays
                // valid until the next emplace_back.
                if (!convert(it->second, value)) return false;
                value.key = key;
                if (value.isNull()) value.line = it->first.Mark().line + 1;
            }
            return true;
        }
        return true;
    }
};

} // namespace

bool parseDocument(std::string_view text, const std::string& fileName, DocNode& out, std::string& error) {
    Converter c{std::make_shared<const std::string>(fileName), {}};
    try {
        YAML::Node root = YAML::Load(std::string(text));
        if (!c.convert(root, out)) {
            error = c.error;
            return false;
        }
    } catch (const YAML::Exception& e) {
        error = fmt::format("{}:{}: {}", fileName, e.mark.line + 1, e.msg);
        return false;
    }
    return true;
}

bool loadDocument(const std::string& path, const std::string& displayName, DocNode& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", displayName);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseDocument(ss.str(), displayName, out, error);
}

std::string closestMatch(std::string_view word, const std::vector<std::string>& candidates) {
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j)
            row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diag = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                size_t up = row[j];
                bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                            std::tolower(static_cast<unsigned char>(b[j - 1]));
                // row[j] still holds the cost from the previous row, row[j - 1] the one just
                // computed, and diag the previous row's value at j - 1, saved before it was
                // overwritten. Case is ignored, so "Door" and "door" are 0 apart.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
                diag = up;
            }
        }
        return row[b.size()];
    };
    std::string best;
    // One above the largest distance allowed: 5 letters give max(2, 1) + 1 = 3, so up to 2 edits
    // pass; 12 letters allow 4. The strict comparison below keeps the first candidate on a tie.
    size_t bestDistance = std::max<size_t>(2, word.size() / 3) + 1;
    for (const std::string& c : candidates) {
        size_t d = distance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

} // namespace qf
