/*
 * Turns YAML content into live scene objects. ContentLibrary loads and caches parsed documents,
 * and SceneBuilder walks their entries, making dormant objects and filling in component fields.
 * Templates are built first and the entry that uses them is applied on top, so outer values win.
 * Errors gather in the load context instead of stopping at the first, and finish must be called
 * last: it runs the fixups, checks required fields and activates the objects only if nothing
 * failed. The catalog, instantiate and checkContent all go through this same build-then-finish
 * sequence.
 */
#include "engine/scene/scene_files.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <filesystem>

namespace qf {
namespace fs = std::filesystem;

namespace {
// Keys an entry handles itself. They serve as spelling suggestions in readComponent, because a
// mistyped key is taken for a component name.
const char* const kEntryKeys[] = {"name", "template", "at",     "rotation", "scale",
                                  "tag",  "layer",    "active", "children"};

// Tests the text alone, without touching the disk. Two dots are refused anywhere, so even a name
// like "a..b" fails.
bool safeRelative(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}
} // namespace

// --- library -----------------------------------------------------------------------------------

ContentLibrary::ContentLibrary(const TypeRegistry& types, std::string contentRoot,
                               std::vector<std::string> assetRoots)
    : types_(types)
    , root_(std::move(contentRoot))
    , assetRoots_(std::move(assetRoots)) {
    // The content root is itself an asset root, listed after those passed in. It is read from
    // root_ because contentRoot has already been moved from.
    assetRoots_.push_back(root_);
}

ContentLibrary::~ContentLibrary() = default;

// Both files are optional: without them the texts or the build list simply stay empty. A file that
// cannot be loaded ends the call at once, while mistakes in its content are collected and reported
// together.
bool ContentLibrary::open(std::string& error) {
    LoadContext ctx(types_, nullptr);
    if (fs::exists(fs::path(root_) / "data/texts.yaml")) {
        const DocNode* texts = document("data/texts.yaml", error);
        if (!texts) return false;
        texts_.add(*texts, ctx);
    }
    buildList_.clear();
    if (fs::exists(fs::path(root_) / "scenes/build.yaml")) {
        const DocNode* build = document("scenes/build.yaml", error);
        if (!build) return false;
        const DocNode* scenes = build->get("scenes");
        if (!scenes || !scenes->isSequence()) {
            ctx.error(*build, "the build list needs \"scenes: [names]\"");
        } else {
            for (const DocNode& s : scenes->items) {
                std::string name;
                if (readScalar(s, ctx, name)) {
                    // A bad name still enters the list, but the recorded error makes open fail at
                    // the end.
                    if (!safeRelative(name)) ctx.error(s, fmt::format("\"{}\" is not a scene name", name));
                    buildList_.push_back(name);
                }
            }
        }
    }
    if (ctx.failed()) {
        error = ctx.report();
        return false;
    }
    return true;
}

// Each document is parsed once and kept under its relative path. The node is held by pointer, so
// its address does not change as the cache grows. A failed load is not stored, so the next request
// tries again.
const DocNode* ContentLibrary::document(const std::string& relativePath, std::string& error) {
    if (auto it = documents_.find(relativePath); it != documents_.end()) return it->second.get();
    if (!safeRelative(relativePath)) {
        error = fmt::format("\"{}\" is not a path inside the content folder", relativePath);
        return nullptr;
    }
    auto doc = std::make_unique<DocNode>();
    std::string display = "content/" + relativePath;
    if (!loadDocument((fs::path(root_) / relativePath).string(), display, *doc, error)) return nullptr;
    return documents_.emplace(relativePath, std::move(doc)).first->second.get();
}

bool ContentLibrary::hasTemplate(std::string_view name) const {
    // With an error code, a file system failure counts as "no such template" instead of throwing.
    std::error_code ec;
    return safeRelative(name) &&
           fs::is_regular_file(fs::path(root_) / "templates" / (std::string(name) + ".yaml"), ec);
}

// --- builder -----------------------------------------------------------------------------------

SceneBuilder::SceneBuilder(ContentLibrary& library, Scene& scene)
    : library_(library)
    , scene_(scene)
    , ctx_(library.types(), &library.texts()) {
    ctx_.assetRoots = library.assetRoots();
    // Captures this, so the builder must stay where it is while the context is in use.
    ctx_.findAbsolute = [this](std::string_view path) { return scene_.find(path); };
}

SceneBuilder::~SceneBuilder() = default;

// Climbs from the object towards the root and returns the first entry that lies outside the
// templates folder, as that is where an instance was placed. A door defined in
// templates/house.yaml thus reports the line in scenes/town.yaml that placed the house. If each
// entry found is in a template, the innermost one is returned.
std::string SceneBuilder::whereOf(const Object& object) const {
    std::string inTemplate;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        auto it = entries_.find(&t->object());
        if (it == entries_.end()) continue;
        const DocNode& entry = *it->second;
        if (!entry.file || entry.file->find("templates/") == std::string::npos) return entry.where();
        if (inTemplate.empty()) inTemplate = entry.where();
    }
    return inTemplate;
}

bool SceneBuilder::buildScene(const std::string& relativePath) {
    std::string error;
    const DocNode* doc = library_.document(relativePath, error);
    if (!doc) {
        ctx_.error(error);
        return false;
    }
    // The scene file starts the stack, so a file that includes the scene again is caught as well.
    std::vector<std::string> includes{relativePath};
    buildList(*doc, nullptr, includes);
    return !ctx_.failed();
}

void SceneBuilder::buildList(const DocNode& list, Transform* parent, std::vector<std::string>& includeStack) {
    if (list.isNull()) return;
    if (!list.isSequence()) {
        ctx_.error(list, "expected a list of objects");
        return;
    }
    for (const DocNode& entry : list.items) {
        if (const DocNode* inc = entry.isMap() ? entry.get("include") : nullptr) {
            if (entry.items.size() != 1) ctx_.error(entry, "an include entry has only \"include\"");
            std::string path;
            if (!readScalar(*inc, ctx_, path)) continue;
            // Paths are relative to the including file: "../shared/trees.yaml" in scenes/town.yaml
            // becomes "shared/trees.yaml". Normalizing comes before the check in document, so ".."
            // is allowed as long as it stays within the content root; "../../x.yaml" would keep
            // one and be refused.
            std::string rel =
                (fs::path(includeStack.back()).parent_path() / path).lexically_normal().string();
            if (std::find(includeStack.begin(), includeStack.end(), rel) != includeStack.end()) {
                ctx_.error(*inc, fmt::format("\"{}\" includes itself", rel));
                continue;
            }
            std::string error;
            const DocNode* doc = library_.document(rel, error);
            if (!doc) {
                ctx_.error(*inc, error);
                continue;
            }
            // The stack holds just the files now open, so one file may be included twice side by
            // side but not within itself.
            includeStack.push_back(rel);
            buildList(*doc, parent, includeStack);
            includeStack.pop_back();
            continue;
        }
        std::vector<std::string> templates;
        buildEntry(entry, parent, templates);
    }
}

// Builds one object, recursing when the entry names a template: the template document is itself an
// entry, which may name a further template. The innermost one creates the object, then overrides
// are applied on the way out. Returns null if no object could be made, with later entries in the
// list still being built.
Object* SceneBuilder::buildEntry(const DocNode& entry, Transform* parent,
                                 std::vector<std::string>& templateStack) {
    if (!entry.isMap()) {
        ctx_.error(entry, fmt::format("an object is a map of keys, found {}", entry.kindName()));
        return nullptr;
    }
    Object* object = nullptr;
    if (const DocNode* tpl = entry.get("template")) {
        std::string name;
        if (!readScalar(*tpl, ctx_, name)) return nullptr;
        if (std::find(templateStack.begin(), templateStack.end(), name) != templateStack.end()) {
            ctx_.error(*tpl, fmt::format("template \"{}\" includes itself", name));
            return nullptr;
        }
        if (!library_.hasTemplate(name)) {
            ctx_.error(*tpl, fmt::format("no template \"{}\"", name));
            return nullptr;
        }
        std::string error;
        const DocNode* doc = library_.document("templates/" + name + ".yaml", error);
        if (!doc) {
            ctx_.error(*tpl, error);
            return nullptr;
        }
        // Popped again before this entry's own overrides, so children that a scene adds to an
        // instance may use the same template; children written in the template file may not.
        templateStack.push_back(name);
        object = buildEntry(*doc, parent, templateStack);
        templateStack.pop_back();
        if (!object) return nullptr;
    } else {
        const DocNode* nameNode = entry.get("name");
        std::string name;
        if (!nameNode) {
            ctx_.error(entry, "an object needs a name (or a template)");
            return nullptr;
        }
        readScalar(*nameNode, ctx_, name);
        object = &scene_.createDormant(name, parent, true);
        // Parents are recorded before their children are built, the order that activateBuilt
        // relies on.
        built_.push_back(object);
    }
    applyOverrides(*object, entry, templateStack);
    return object;
}

void SceneBuilder::applyOverrides(Object& object, const DocNode& entry,
                                  std::vector<std::string>& templateStack) {
    entries_[&object] = &entry; // the outermost entry comes last and stays
    // The caller's root comes back at the end, so building a nested entry does not change it for
    // the entry around it.
    Object* savedRoot = ctx_.root;
    if (!savedRoot || !entry.get("template")) ctx_.root = &object;
    if (entry.get("template")) ctx_.root = &object;
    // Keys apply in file order. A component key that addresses a child finds those from the
    // template, which already exist, but a child from this entry's own "children" only if that key
    // comes first.
    for (const DocNode& value : entry.items) {
        const std::string& key = value.key;
        // Set again for each key, since a component on a descendant moves it to that descendant
        // and children move it to themselves.
        ctx_.self = &object;
        if (key == "template") continue;
        if (key == "name") {
            std::string name;
            if (readScalar(value, ctx_, name)) object.setName(name);
        } else if (key == "at") {
            Vec3 p(0);
            if (readFloats(value, ctx_, &p.x, 3)) object.transform().setLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            FieldIO<Quat>::read(value, ctx_, q);
            object.transform().setLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s(1);
            float uniform = 1;
            // A single number scales evenly: 2 gives (2, 2, 2).
            if (value.isScalar()) {
                if (readScalar(value, ctx_, uniform)) object.transform().setLocalScale(Vec3(uniform));
            } else if (readFloats(value, ctx_, &s.x, 3)) {
                object.transform().setLocalScale(s);
            }
        } else if (key == "tag") {
            std::string tag;
            if (readScalar(value, ctx_, tag)) object.setTag(tag);
        } else if (key == "layer") {
            int layer = -1;
            // An unquoted value starting with a digit is a layer number; anything else, even a
            // quoted "3", is looked up as a name. A list or map leaves the layer at -1 and so ends
            // in the error below.
            if (value.isScalar() && !value.quoted &&
                std::isdigit(static_cast<unsigned char>(value.scalar[0]))) {
                readScalar(value, ctx_, layer);
            } else if (value.isScalar()) {
                layer = ctx_.types().layerIndex(value.scalar);
            }
            if (layer < 0 || layer > 31) {
                ctx_.error(value, fmt::format("unknown layer \"{}\"", value.scalar));
            } else {
                object.setLayer(layer);
            }
        } else if (key == "active") {
            bool active = true;
            // Writes the flag directly, without any activation: the object is still dormant, and
            // activateBuilt works out the hierarchy from it.
            if (readScalar(value, ctx_, active)) object.activeSelf_ = active;
        } else if (key == "children") {
            if (!value.isSequence()) {
                ctx_.error(value, "children is a list of objects");
                continue;
            }
            Object* savedR = ctx_.root;
            for (const DocNode& child : value.items) {
                // Each child starts from its own copy of the stack, so templates used by one
                // sibling do not count against the next.
                std::vector<std::string> stack = templateStack;
                buildEntry(child, &object.transform(), stack);
            }
            ctx_.root = savedR;
        } else if (key == "include") {
            ctx_.error(value, "include goes in a list of objects, as an entry of its own");
        } else {
            // A component, or one on a descendant: "Path/To/Child/Type".
            size_t slash = key.rfind('/');
            Object* target = &object;
            std::string typeName = key;
            if (slash != std::string::npos) {
                target = object.find(key.substr(0, slash));
                typeName = key.substr(slash + 1);
                if (!target) {
                    ctx_.error(value, fmt::format("\"{}\" has no child \"{}\"", object.name(),
                                                  key.substr(0, slash)));
                    continue;
                }
            }
            ctx_.self = target;
            readComponent(*target, typeName, value);
        }
    }
    ctx_.root = savedRoot;
}

// Adds the component, or changes the one already there, and sets its fields. A key with no value
// is accepted and leaves the component at its defaults.
void SceneBuilder::readComponent(Object& object, const std::string& typeName, const DocNode& fields) {
    const ComponentType* type = ctx_.types().find(typeName);
    if (!type) {
        std::vector<std::string> candidates = ctx_.types().names();
        candidates.insert(candidates.end(), std::begin(kEntryKeys), std::end(kEntryKeys));
        std::string hint = closestMatch(typeName, candidates);
        ctx_.error(fields, fmt::format("unknown component \"{}\"{}", typeName,
                                       hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
        return;
    }
    if (type->isAbstract()) {
        ctx_.error(fields, fmt::format("{} cannot be placed on its own; use one of its kinds", typeName));
        return;
    }
    if (!fields.isMap() && !fields.isNull()) {
        ctx_.error(fields, fmt::format("{} takes a map of fields, found {}", typeName, fields.kindName()));
        return;
    }
    Component* c = nullptr;
    // Reusing a component of exactly this type lets an outer entry adjust what its template set
    // up, instead of adding a second one. It also means that entries cannot give one object two of
    // the same type.
    for (auto& existing : object.components())
        if (existing->type() == type) c = existing.get();
    if (!c) c = &object.attach(type->create(), type, false);
    Given* given = nullptr;
    for (Given& g : given_)
        if (g.component == c) given = &g;
    if (!given) {
        // Keeps the node of the first mention, so a missing required field is reported there, even
        // if outer entries name the component again.
        given_.push_back({c, {}, &fields});
        given = &given_.back();
    }
    for (const DocNode& value : fields.items) {
        const FieldInfo* f = type->field(value.key);
        if (!f) {
            std::string hint = closestMatch(value.key, type->names());
            ctx_.error(value, fmt::format("{} has no field \"{}\"{}", typeName, value.key,
                                          hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            continue;
        }
        f->read(c, value, ctx_);
        // Noted by name whether or not the value could be read, so finish can tell a field that
        // was left out from one that was given but ended up unset.
        given->fields.push_back(value.key);
    }
}

bool SceneBuilder::finish(const std::function<void(Object&)>& beforeCreate) {
    // Comes after all entries are built, so what was put off can refer to objects further down the
    // file, and before the isSet test, which looks at the outcome.
    ctx_.runFixups();
    for (const Given& g : given_) {
        const ComponentType* type = g.component->type();
        for (const FieldInfo& f : type->fields()) {
            if (!f.required) continue;
            bool wasGiven = std::find(g.fields.begin(), g.fields.end(), f.name) != g.fields.end();
            if (!wasGiven)
                ctx_.error(*g.at, fmt::format("{} on \"{}\" needs \"{}\"", type->name(),
                                              g.component->object().path(), f.name));
            else if (!f.isSet(g.component))
                ctx_.error(*g.at, fmt::format("{} on \"{}\": \"{}\" is missing", type->name(),
                                              g.component->object().path(), f.name));
        }
    }
    // A single error keeps the whole build from being activated, so no onCreate has run at this
    // point.
    if (ctx_.failed()) {
        for (Object* o : built_)
            if (!o->parent()) scene_.destroyNow(*o);
        built_.clear();
        return false;
    }
    // Called for the top objects of this build: those without a parent, or whose parent existed
    // beforehand. Fields are filled in by now and onCreate is still to come, so the callback can
    // set values that onCreate will see.
    if (beforeCreate)
        for (Object* o : built_)
            if (!o->parent() || std::find(built_.begin(), built_.end(), o->parent()) == built_.end())
                beforeCreate(*o);
    scene_.activateBuilt(built_);
    return true;
}

// Wraps the name in a map with the single key "template", so a request from code passes the same
// checks as an entry in a file. Messages show "(code)" as its file.
Object* SceneBuilder::buildTemplate(std::string_view name, Transform* parent) {
    DocNode entry;
    entry.kind = DocNode::Kind::Map;
    entry.file = std::make_shared<const std::string>("(code)");
    DocNode tpl;
    tpl.kind = DocNode::Kind::Scalar;
    tpl.key = "template";
    tpl.scalar = std::string(name);
    tpl.file = entry.file;
    entry.items.push_back(tpl);
    std::vector<std::string> stack;
    return buildEntry(entry, parent, stack);
}

// --- catalog -----------------------------------------------------------------------------------

int SceneFileCatalog::count() const {
    return static_cast<int>(library_.buildList().size());
}

std::string SceneFileCatalog::nameAt(int index) const {
    const auto& list = library_.buildList();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                               : std::string();
}

// Returns the first match if a name is listed twice, and -1 if it is not listed.
int SceneFileCatalog::indexOf(std::string_view name) const {
    const auto& list = library_.buildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool SceneFileCatalog::prepare(std::string_view name, std::string& error) {
    // Leaves the parsed scene in the cache, so build does not read that file again. Included files
    // and templates are not looked at here.
    return library_.document("scenes/" + std::string(name) + ".yaml", error) != nullptr;
}

bool SceneFileCatalog::build(Scene& scene, std::string& error) {
    SceneBuilder builder(library_, scene);
    bool ok = builder.buildScene("scenes/" + scene.name() + ".yaml");
    // finish stands on the left so that it runs even after a failed buildScene: it adds errors
    // about required fields and takes the objects down. The other way round, && would skip it.
    ok = builder.finish() && ok;
    if (!ok) error = builder.report();
    return ok;
}

Object* instantiate(ContentLibrary& library, Scene& scene, std::string_view templateName, Vec3 position,
                    Quat rotation, Transform* parent, const std::function<void(Object&)>& beforeCreate) {
    SceneBuilder builder(library, scene);
    Object* root = builder.buildTemplate(templateName, parent);
    if (root) {
        // Placed before finish, so onCreate already finds the object at its final position. The
        // template's own scale is kept.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    // finish runs before the root is tested, so a template that gave no object still goes through
    // its clean-up.
    if (!builder.finish(beforeCreate) || !root) {
        log::error("{}", builder.report());
        return nullptr;
    }
    return root;
}

// Builds each listed scene, then the templates in the folder, and joins their error reports with
// line breaks; an empty result means nothing was reported. Content without errors is really
// activated, so its onCreate code runs during the check.
std::string checkContent(ContentLibrary& library, Device& device) {
    std::string report;
    auto add = [&](const std::string& text) {
        if (text.empty()) return;
        if (!report.empty()) report += '\n';
        report += text;
    };
    DeviceScope scope(device);
    for (const std::string& name : library.buildList()) {
        Scene& scene = device.resetScene(name);
        SceneBuilder builder(library, scene);
        builder.buildScene("scenes/" + name + ".yaml");
        builder.finish();
        add(builder.report());
    }
    std::error_code ec;
    // With the error code, a missing templates folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(fs::path(library.root()) / "templates", ec)) {
        if (entry.path().extension() != ".yaml") continue;
        Scene& scene = device.resetScene("check");
        SceneBuilder builder(library, scene);
        // The stem is the template name: "door.yaml" is built as "door".
        builder.buildTemplate(entry.path().stem().string(), nullptr);
        builder.finish();
        add(builder.report());
    }
    device.resetScene();
    return report;
}

} // namespace qf
