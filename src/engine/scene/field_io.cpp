/*
 * Reads scene fields from DocNode trees into typed values and runs the action lists read that way.
 * The readers report problems through LoadContext::error and mostly carry on, so one load can
 * collect many messages, which report joins. References to objects are not looked up while
 * reading: readObjectRef defers the lookup, and runFixups must be called once the objects exist.
 * Until then the storage that a deferred lookup writes to has to stay in place. ActionList::invoke
 * afterwards uses the targets filled in by those fixups.
 */
#include "engine/scene/field_io.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace qf {

void LoadContext::error(const DocNode& at, std::string message) {
    errors_.push_back(fmt::format("{}: {}", at.where(), message));
}

std::string LoadContext::report() const {
    std::string out;
    for (const std::string& e : errors_) {
        if (!out.empty()) out += '\n';
        out += e;
    }
    return out;
}

// The order decides which object wins. With a root named "Room", the path "Room/Door" is first
// sought below the root; only if that fails is the leading "Room" taken as the root itself and
// "Door" sought below it. "." and an empty path mean self, which may be null.
Object* LoadContext::resolve(std::string_view path) const {
    if (path == "." || path.empty()) return self;
    if (path.front() == '/') return findAbsolute ? findAbsolute(path) : nullptr;
    if (root == nullptr) return nullptr;
    // A relative path may name the root itself first ("Root/Child") or start below it.
    if (Object* below = root->find(path)) return below;
    size_t slash = path.find('/');
    if (path.substr(0, slash) == root->name())
        return slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
    return nullptr;
}

void LoadContext::runFixups() {
    // Fixups may add fixups (a reference inside a nested template): loop by index.
    for (size_t i = 0; i < fixups_.size(); ++i) {
        // Moved out first, because fn may call defer and grow fixups_ while it runs.
        auto fn = std::move(fixups_[i]);
        fn();
    }
    fixups_.clear();
    // Retired call lists go last: fixups hold references to their elements and write to them.
    retired_.clear();
}

void TextTable::add(const DocNode& doc, LoadContext& ctx) {
    if (!doc.isMap()) {
        ctx.error(doc, "shared texts must be a map of key to four texts");
        return;
    }
    for (const DocNode& value : doc.items) {
        const std::string& key = value.key;
        if (!value.isSequence() || value.items.size() != kLanguages) {
            ctx.error(value,
                      fmt::format("text \"{}\" needs exactly {} entries (en, es, ru, pt)", key, kLanguages));
            continue;
        }
        std::vector<std::string> langs;
        for (const DocNode& item : value.items) {
            std::string s;
            // A failed read leaves s empty but still takes its slot, so the remaining languages
            // keep their positions.
            readScalar(item, ctx, s);
            langs.push_back(std::move(s));
        }
        // The parser refuses duplicates within one document, so for parsed input this catches a
        // key that an earlier add brought in; the first definition stays.
        if (find(key)) {
            ctx.error(value, fmt::format("text \"{}\" is defined twice", key));
            continue;
        }
        texts_.emplace_back(key, std::move(langs));
    }
}

const std::vector<std::string>* TextTable::find(std::string_view key) const {
    for (auto& [k, v] : texts_)
        if (k == key) return &v;
    return nullptr;
}

LayerMask LayerMask::of(std::initializer_list<int> layers) {
    LayerMask m;
    // Layers outside 0 to 31 are ignored, since shifting a 32-bit value further is undefined.
    // of({0, 3}) gives bits 1 | 8 = 9.
    for (int l : layers)
        if (l >= 0 && l < 32) m.bits |= 1u << l;
    return m;
}

// --- scalars -----------------------------------------------------------------------------------

bool readScalar(const DocNode& n, LoadContext& ctx, bool& out) {
    if (n.isScalar() && !n.quoted && (n.scalar == "true" || n.scalar == "false")) {
        out = n.scalar == "true";
        return true;
    }
    ctx.error(n, fmt::format("expected true or false, found {}",
                             n.isScalar() ? "\"" + n.scalar + "\"" : n.kindName()));
    return false;
}

bool readScalar(const DocNode& n, LoadContext& ctx, int& out) {
    if (n.isScalar() && !n.quoted) {
        const char* b = n.scalar.data();
        const char* e = b + n.scalar.size();
        int v = 0;
        auto [p, ec] = std::from_chars(b, e, v);
        // p == e demands that the whole text was used: for "12a" from_chars succeeds with 12 but
        // stops at the a. It also takes no leading plus sign or spaces.
        if (ec == std::errc() && p == e) {
            out = v;
            return true;
        }
        if (ec == std::errc::result_out_of_range) {
            ctx.error(n, fmt::format("{} is too large for a whole number", n.scalar));
            return false;
        }
    }
    ctx.error(n, fmt::format("expected a whole number, found {}",
                             n.isScalar() ? "\"" + n.scalar + "\"" : n.kindName()));
    return false;
}

bool readScalar(const DocNode& n, LoadContext& ctx, float& out) {
    if (n.isScalar() && !n.quoted) {
        const char* b = n.scalar.data();
        const char* e = b + n.scalar.size();
        float v = 0;
        auto [p, ec] = std::from_chars(b, e, v);
        // from_chars also accepts "inf" and "nan", hence isfinite.
        if (ec == std::errc() && p == e && std::isfinite(v)) {
            out = v;
            return true;
        }
    }
    ctx.error(
        n, fmt::format("expected a number, found {}", n.isScalar() ? "\"" + n.scalar + "\"" : n.kindName()));
    return false;
}

bool readScalar(const DocNode& n, LoadContext& ctx, std::string& out) {
    if (n.isScalar()) {
        out = n.scalar;
        return true;
    }
    if (n.isNull()) {
        out.clear();
        return true;
    }
    ctx.error(n, fmt::format("expected a text, found {}", n.kindName()));
    return false;
}

// out must point to at least count consecutive floats. Elements before or after a bad one are
// still written, so a false result can leave out partly changed.
bool readFloats(const DocNode& n, LoadContext& ctx, float* out, int count) {
    if (!n.isSequence() || static_cast<int>(n.items.size()) != count) {
        ctx.error(n, fmt::format("expected a list of {} numbers", count));
        return false;
    }
    bool ok = true;
    // readScalar stands left of && so that it runs for each element and every bad number gets its
    // own message.
    for (int i = 0; i < count; ++i)
        ok = readScalar(n.items[static_cast<size_t>(i)], ctx, out[i]) && ok;
    return ok;
}

// Tries the names first, then a whole number equal to one of the listed values. INT32_MIN signals
// failure, so no enum read here may use it as a value.
int readEnum(const DocNode& n, LoadContext& ctx, const std::pair<std::string_view, int>* values,
             size_t count) {
    std::vector<std::string> names;
    if (n.isScalar()) {
        for (size_t i = 0; i < count; ++i) {
            if (values[i].first == n.scalar) return values[i].second;
            names.emplace_back(values[i].first);
        }
        int v = 0;
        auto [p, ec] = std::from_chars(n.scalar.data(), n.scalar.data() + n.scalar.size(), v);
        if (ec == std::errc() && p == n.scalar.data() + n.scalar.size())
            for (size_t i = 0; i < count; ++i)
                if (values[i].second == v) return v;
    }
    std::string hint = n.isScalar() ? closestMatch(n.scalar, names) : std::string();
    ctx.error(n, fmt::format("unknown value {}{}", n.isScalar() ? "\"" + n.scalar + "\"" : n.kindName(),
                             hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    return INT32_MIN;
}

// The type follows from how the value is written, and the order of tests matters: 3 becomes an
// int, 3.5 stops the int parse at the dot and becomes a float, and "3" in quotes stays a text. A
// whole number too large for int becomes a float, and words such as inf end as text. A list of
// three numbers is a point.
Value readValue(const DocNode& n, LoadContext& ctx) {
    if (n.isNull()) return {};
    if (n.isSequence() && n.items.size() == 3) {
        Vec3 v;
        if (readFloats(n, ctx, &v.x, 3)) return v;
        return {};
    }
    if (!n.isScalar()) {
        ctx.error(n, "expected a number, true, false, a text or a point");
        return {};
    }
    if (n.quoted) return n.scalar;
    if (n.scalar == "true" || n.scalar == "false") return n.scalar == "true";
    const char* b = n.scalar.data();
    const char* e = b + n.scalar.size();
    int i = 0;
    if (auto [p, ec] = std::from_chars(b, e, i); ec == std::errc() && p == e) return i;
    float f = 0;
    if (auto [p, ec] = std::from_chars(b, e, f); ec == std::errc() && p == e && std::isfinite(f)) return f;
    return n.scalar;
}

// --- compound types ------------------------------------------------------------------------------

void FieldIO<Vec4>::read(const DocNode& n, LoadContext& ctx, Vec4& out) {
    // quoted is not checked: in YAML an unquoted # after a space starts a comment, so a colour has
    // to be quoted.
    if (n.isScalar() && !n.scalar.empty() && n.scalar[0] == '#') {
        // "#rrggbb" or "#rrggbbaa"
        std::string_view hex(n.scalar);
        hex.remove_prefix(1);
        uint32_t v = 0;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (ec == std::errc() && p == hex.data() + hex.size() && (hex.size() == 6 || hex.size() == 8)) {
            // Six digits get an opaque alpha: ff8000 becomes ff8000ff, which gives 1, about 0.5, 0
            // and 1.
            if (hex.size() == 6) v = v << 8 | 0xff;
            out = Vec4((v >> 24 & 0xff) / 255.0f, (v >> 16 & 0xff) / 255.0f, (v >> 8 & 0xff) / 255.0f,
                       (v & 0xff) / 255.0f);
            return;
        }
        ctx.error(n, fmt::format("\"{}\" is not a colour (#rrggbb or #rrggbbaa)", n.scalar));
        return;
    }
    readFloats(n, ctx, &out.x, 4);
}

void FieldIO<Curve>::read(const DocNode& n, LoadContext& ctx, Curve& out) {
    if (!n.isSequence() || n.items.empty()) {
        ctx.error(n, "a curve is a list of keys: [time, value] or [time, value, in, out]");
        return;
    }
    std::vector<Keyframe> keys;
    // Tangents are computed only when no key states its own; in a mixed curve the plain keys keep
    // the defaults of Keyframe.
    bool allPlain = true;
    for (const DocNode& k : n.items) {
        Keyframe key;
        if (k.isSequence() && k.items.size() == 2) {
            readFloats(k, ctx, &key.time, 2);
        } else if (k.isSequence() && k.items.size() == 4) {
            float f[4];
            if (readFloats(k, ctx, f, 4)) key = {f[0], f[1], f[2], f[3]};
            allPlain = false;
        } else {
            ctx.error(k, "a curve key is [time, value] or [time, value, in, out]");
            // A key of the wrong shape drops the whole curve and leaves out as it was, while a bad
            // number only records an error.
            return;
        }
        keys.push_back(key);
    }
    out = Curve(std::move(keys));
    if (allPlain) out.smoothTangents();
}

void FieldIO<LayerMask>::read(const DocNode& n, LoadContext& ctx, LayerMask& out) {
    // Returns the index or -1. Numbers win over names, but a quoted "3" is only looked up as a
    // name. A number outside 0 to 31 is also tried as a name before it is refused.
    auto layerOf = [&](const DocNode& item) -> int {
        int index = 0;
        if (item.isScalar() && !item.quoted) {
            auto [p, ec] =
                std::from_chars(item.scalar.data(), item.scalar.data() + item.scalar.size(), index);
            if (ec == std::errc() && p == item.scalar.data() + item.scalar.size() && index >= 0 && index < 32)
                return index;
        }
        if (item.isScalar()) {
            int named = ctx.types().layerIndex(item.scalar);
            if (named >= 0) return named;
        }
        ctx.error(item, fmt::format("unknown layer {}",
                                    item.isScalar() ? "\"" + item.scalar + "\"" : item.kindName()));
        return -1;
    };
    if (n.isScalar() && n.scalar == "Everything") {
        out = LayerMask::everything();
        return;
    }
    if (n.isScalar() && n.scalar == "Nothing") {
        out = {};
        return;
    }
    if (!n.isSequence()) {
        ctx.error(n, "a layer mask is a list of layers, Everything or Nothing");
        return;
    }
    // Starts from an empty mask, so a list replaces earlier layers instead of adding to them. [0,
    // 3] gives 1 | 8 = 9; unknown layers are reported and left out.
    out = {};
    for (const DocNode& item : n.items)
        if (int l = layerOf(item); l >= 0) out.bits |= 1u << l;
}

void FieldIO<AssetPath>::read(const DocNode& n, LoadContext& ctx, AssetPath& out) {
    if (!readScalar(n, ctx, out.path)) return;
    // Cleared before the checks, so a path that fails does not keep the file resolved by an
    // earlier read.
    out.resolved.clear();
    if (out.path.empty()) return;
    if (out.path.find("..") != std::string::npos || out.path.front() == '/') {
        ctx.error(n, fmt::format("asset \"{}\" must be a path inside the assets", out.path));
        return;
    }
    // Roots are tried in order and the first that has the file wins. The error_code overload makes
    // a file system error count as not found instead of throwing.
    for (const std::string& root : ctx.assetRoots) {
        std::filesystem::path p = std::filesystem::path(root) / out.path;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            out.resolved = p.string();
            return;
        }
    }
    ctx.error(n, fmt::format("no asset \"{}\"", out.path));
}

void FieldIO<std::vector<std::string>>::read(const DocNode& n, LoadContext& ctx,
                                             std::vector<std::string>& out) {
    // A bare $key copies the shared text right here, not in a fixup, so the table must be filled
    // before fields are read. A quoted "$key" is not a reference and, like any single text, is
    // refused below.
    if (n.isScalar() && !n.quoted && n.scalar.size() > 1 && n.scalar[0] == '$') {
        std::string key = n.scalar.substr(1);
        const std::vector<std::string>* texts = ctx.texts() ? ctx.texts()->find(key) : nullptr;
        if (!texts) {
            ctx.error(n, fmt::format("no shared text \"{}\"", key));
            return;
        }
        out = *texts;
        return;
    }
    if (n.isNull()) {
        out.clear();
        return;
    }
    if (!n.isSequence()) {
        ctx.error(n, "expected a list of texts or a shared text ($key)");
        return;
    }
    out.clear();
    for (const DocNode& item : n.items) {
        std::string s;
        readScalar(item, ctx, s);
        out.push_back(std::move(s));
    }
}

// --- references ----------------------------------------------------------------------------------

void readObjectRef(const DocNode& n, LoadContext& ctx, std::function<void(Object*)> assign) {
    // Null needs no lookup and is assigned at once; otherwise assign runs during runFixups, with a
    // non-null object, or not at all.
    if (n.isNull()) {
        assign(nullptr);
        return;
    }
    std::string path;
    if (!readScalar(n, ctx, path)) return;
    // Resolved once the whole scene or template exists.
    ctx.defer([&ctx, n, path, assign = std::move(assign), self = Ref<Object>(ctx.self),
               root = Ref<Object>(ctx.root)] {
        Object* savedSelf = ctx.self;
        Object* savedRoot = ctx.root;
        // resolve reads self and root from the context, so the ones from the time of reading are
        // put in for the lookup and restored before assign or error runs.
        ctx.self = self.get();
        ctx.root = root.get();
        Object* o = ctx.resolve(path);
        ctx.self = savedSelf;
        ctx.root = savedRoot;
        if (!o) {
            ctx.error(n, fmt::format("no object \"{}\"", path));
            return;
        }
        assign(o);
    });
}

void readComponentRef(const DocNode& n, LoadContext& ctx, const std::type_info& type,
                      std::function<bool(Object*)> assign, std::string_view) {
    const ComponentType* t = ctx.types().find(std::type_index(type));
    std::string typeName = t ? t->name() : "component";
    readObjectRef(n, ctx, [&ctx, n, typeName, assign = std::move(assign)](Object* o) {
        if (!o) {
            assign(nullptr);
            return;
        }
        if (!assign(o)) ctx.error(n, fmt::format("\"{}\" has no {}", o->path(), typeName));
    });
}

void FieldIO<ActionList>::read(const DocNode& n, LoadContext& ctx, ActionList& out) {
    // An override reads a list that its template set already: the earlier read's references are
    // still to be filled in, so its calls stay alive until then.
    if (!out.calls.empty()) ctx.retire(std::move(out.calls));
    out.calls = {};
    if (n.isNull()) return;
    if (!n.isSequence()) {
        ctx.error(n, "an action list is a list of {on: object, do: Type.Action, arg: value}");
        return;
    }
    // Sized once up front: the fixup below keeps a reference to its call, and growing the list
    // later could leave it dangling.
    out.calls.resize(n.items.size());
    for (size_t i = 0; i < n.items.size(); ++i) {
        const DocNode& item = n.items[i];
        ActionList::Call& call = out.calls[i];
        const DocNode* on = item.get("on");
        const DocNode* what = item.get("do");
        const DocNode* arg = item.get("arg");
        for (const DocNode& value : item.items)
            if (item.isMap() && value.key != "on" && value.key != "do" && value.key != "arg")
                ctx.error(value, fmt::format("an action call has no \"{}\" (on, do, arg)", value.key));
        if (!item.isMap() || !what) {
            ctx.error(item, "an action call needs \"do: Type.Action\"");
            continue;
        }
        std::string spec;
        if (!readScalar(*what, ctx, spec)) continue;
        // Splits at the last dot, so "A.B.Play" means type "A.B" and action "Play".
        size_t dot = spec.rfind('.');
        if (dot == std::string::npos) {
            ctx.error(*what, fmt::format("\"{}\" must be Type.Action", spec));
            continue;
        }
        std::string typeName = spec.substr(0, dot);
        std::string actionName = spec.substr(dot + 1);
        const ComponentType* type = ctx.types().find(typeName);
        if (!type) {
            std::string hint = closestMatch(typeName, ctx.types().names());
            ctx.error(*what, fmt::format("unknown component \"{}\"{}", typeName,
                                         hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            continue;
        }
        const ActionInfo* action = type->action(actionName);
        if (!action) {
            std::string hint = closestMatch(actionName, type->actionNames());
            ctx.error(*what, fmt::format("{} has no action \"{}\"{}", typeName, actionName,
                                         hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            continue;
        }
        call.type = type;
        call.action = actionName;
        if (arg) {
            call.argument = readValue(*arg, ctx);
            if (action->argument == ArgumentKind::None)
                ctx.error(*arg, fmt::format("{}.{} takes no argument", typeName, actionName));
            auto matches = [&] {
                switch (action->argument) {
                case ArgumentKind::Bool:
                    return call.argument.is(Value::Kind::Bool);
                case ArgumentKind::Int:
                    return call.argument.is(Value::Kind::Int);
                case ArgumentKind::Float:
                    // readValue turns 3 into an int, so a whole number has to pass for a float
                    // argument.
                    return call.argument.is(Value::Kind::Float) || call.argument.is(Value::Kind::Int);
                case ArgumentKind::String:
                    return call.argument.is(Value::Kind::String);
                case ArgumentKind::Vec3:
                    return call.argument.is(Value::Kind::Vec3);
                default:
                    return true;
                }
            };
            if (action->argument != ArgumentKind::None && !matches())
                ctx.error(*arg, fmt::format("wrong argument for {}.{}", typeName, actionName));
        } else {
            // Without arg, an action that takes an argument receives the value of the event.
            call.passEventValue = action->argument != ArgumentKind::None;
        }
        DocNode target;
        if (on) {
            target = *on;
        } else {
            // Without on, the call targets the object being read, through the same path as a
            // written "."; file and line come from the item so that errors point to it.
            target.kind = DocNode::Kind::Scalar;
            target.scalar = ".";
            target.file = item.file;
            target.line = item.line;
        }
        readObjectRef(target, ctx, [&call, &ctx, item, typeName](Object* o) {
            call.target = Ref<Object>(o);
            if (o && !o->getByTypeName(typeName))
                ctx.error(item, fmt::format("\"{}\" has no {}", o->path(), typeName));
        });
    }
}

// Component and action are looked up by name on each run, so a target that is gone, or that no
// longer has the component, is skipped without a message.
void ActionList::invoke(const Value& eventValue) const {
    for (const Call& call : calls) {
        Object* o = call.target.get();
        if (!o || !call.type) continue;
        Component* c = o->getByTypeName(call.type->name());
        if (!c || !c->type()) continue;
        const ActionInfo* a = c->type()->action(call.action);
        if (a) a->call(*c, call.passEventValue ? eventValue : call.argument);
    }
}

} // namespace qf
