/*
 * Builds the table of region addresses from a document, given as text or as a file. Both entry
 * points only parse, then hand the root node to one reader, which refuses unknown regions,
 * malformed addresses and missing regions. The first mistake ends the reading with a message.
 */
#include "app/regions.hpp"

#include "app/server_address.hpp"
#include "engine/scene/document.hpp"

namespace qf {
namespace {

// Fills a local table and moves it out at the very end, so `out` keeps its old content on failure.
bool readTable(const DocNode& root, const std::string& displayName, RegionTable& out, std::string& error) {
    if (!root.isMap()) {
        error =
            (root.line > 0 ? root.where() : displayName) + ": expected a map from region code to HOST:PORT";
        return false;
    }
    std::vector<std::string> codes;
    for (const RegionRule& r : kRegions)
        codes.emplace_back(r.code);
    RegionTable table;
    for (const DocNode& entry : root.items) {
        bool known = false;
        // Codes must match exactly, including case; a near miss only feeds the hint.
        for (const RegionRule& r : kRegions)
            known = known || entry.key == r.code;
        if (!known) {
            std::string hint = closestMatch(entry.key, codes);
            error =
                entry.where() + ": no region \"" + entry.key + "\"" +
                (hint.empty() ? " (the regions are us, eu and asia)" : " (did you mean \"" + hint + "\"?)");
            return false;
        }
        std::string host;
        int port = 0;
        if (!entry.isScalar() || !parseServerAddress(entry.scalar, host, port)) {
            error = entry.where() + ": region \"" + entry.key +
                    "\" needs HOST or HOST:PORT with a port from 1 to 65535, got " +
                    (entry.isScalar() ? "\"" + entry.scalar + "\"" : std::string(entry.kindName()));
            return false;
        }
        // parseServerAddress leaves port at 0 when the text names none; "host" alone therefore
        // gets kDefaultServerPort.
        table[entry.key] = {host, static_cast<uint16_t>(port ? port : kDefaultServerPort)};
    }
    // Extra codes were refused above, so after this check the table holds exactly the regions of
    // kRegions.
    for (const RegionRule& r : kRegions) {
        if (table.find(r.code) == table.end()) {
            error = displayName + ": no address for region \"" + std::string(r.code) + "\"";
            return false;
        }
    }
    out = std::move(table);
    return true;
}

} // namespace

bool parseRegionTable(std::string_view text, const std::string& displayName, RegionTable& out,
                      std::string& error) {
    DocNode root;
    if (!parseDocument(text, displayName, root, error)) return false;
    return readTable(root, displayName, out, error);
}

bool loadRegionTable(const std::string& path, const std::string& displayName, RegionTable& out,
                     std::string& error) {
    DocNode root;
    if (!loadDocument(path, displayName, root, error)) return false;
    return readTable(root, displayName, out, error);
}

} // namespace qf
