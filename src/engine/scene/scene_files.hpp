#pragma once
// Scenes and templates from YAML files in the content folder.
//
//   content/scenes/build.yaml      scenes: [Splash, MainMenu, Load, House]   (build indices)
//   content/scenes/NAME.yaml       a list of objects (or {include: file} entries)
//   content/templates/NAME.yaml    one object, placed by `template: NAME` with overrides
//   content/data/texts.yaml        shared texts, four languages each, used as $key
//
// An object entry:
//   - name: StudyDoor
//     template: door_wood          # optional; the keys below override it
//     at: [12, 0, 4.5]             # local position; rotation: Euler degrees; scale: [x, y, z]
//     tag: pickup                  # layer: name or number; active: false
//     Door: {idDoor: study}        # a component and its fields
//     Frame/Hinge: {speed: 2}      # a component on a descendant (of the template)
//     children: [ ... ]

#include "engine/base/math.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/field_io.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qf {

class TypeRegistry;

/// The content folder, parsed on demand and kept: documents, templates and shared texts.
class ContentLibrary {
public:
    ContentLibrary(const TypeRegistry& types, std::string contentRoot,
                   std::vector<std::string> assetRoots = {});
    ~ContentLibrary();

    const TypeRegistry& types() const { return types_; }
    const std::string& root() const { return root_; }
    const std::vector<std::string>& assetRoots() const { return assetRoots_; }
    const TextTable& texts() const { return texts_; }

    /// Reads the shared texts and the build list. Errors are "file:line: message" lines.
    bool open(std::string& error);
    const std::vector<std::string>& buildList() const { return buildList_; }

    /// A parsed document by path below the content root ("scenes/house.yaml"); none with `error`.
    const DocNode* document(const std::string& relativePath, std::string& error);
    bool hasTemplate(std::string_view name) const;

private:
    const TypeRegistry& types_;
    std::string root_;
    std::vector<std::string> assetRoots_;
    TextTable texts_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::unique_ptr<DocNode>, std::less<>> documents_;
};

/// Builds objects from entries. One builder per scene load or per template copy.
class SceneBuilder {
public:
    SceneBuilder(ContentLibrary& library, Scene& scene);
    ~SceneBuilder();

    /// Builds the entries of a scene file (resolving includes) as roots of the scene.
    bool buildScene(const std::string& relativePath);
    /// Builds one template as a new object under `parent`.
    Object* buildTemplate(std::string_view name, Transform* parent);
    /// References, required fields, then creation in order. Returns false on any error.
    bool finish(const std::function<void(Object&)>& beforeCreate = {});

    const LoadContext& context() const { return ctx_; }
    std::string report() const { return ctx_.report(); }
    /// "file:line" of the scene-file entry that placed this object, or that placed the nearest of
    /// its parents when it comes from inside a template; "" for an object this builder did not make.
    std::string whereOf(const Object& object) const;

private:
    void buildList(const DocNode& list, Transform* parent, std::vector<std::string>& includeStack);
    Object* buildEntry(const DocNode& entry, Transform* parent, std::vector<std::string>& templateStack);
    void applyOverrides(Object& object, const DocNode& entry, std::vector<std::string>& templateStack);
    void readComponent(Object& object, const std::string& typeName, const DocNode& fields);

    ContentLibrary& library_;
    Scene& scene_;
    LoadContext ctx_;
    std::vector<Object*> built_;
    struct Given {
        Component* component;
        std::vector<std::string> fields;
        const DocNode* at;
    };
    std::vector<Given> given_;
    std::unordered_map<const Object*, const DocNode*> entries_;
};

/// The device's scenes from the content folder.
class SceneFileCatalog final : public SceneCatalog {
public:
    explicit SceneFileCatalog(ContentLibrary& library)
        : library_(library) {}
    int count() const override;
    std::string nameAt(int index) const override;
    int indexOf(std::string_view name) const override;
    bool prepare(std::string_view name, std::string& error) override;
    bool build(Scene& scene, std::string& error) override;

private:
    ContentLibrary& library_;
};

/// Copies a template into the active scene at a place; onCreate and onEnable have run when it
/// returns. `beforeCreate` runs first (the network sets the owner there). None on error (logged).
Object* instantiate(ContentLibrary& library, Scene& scene, std::string_view templateName, Vec3 position,
                    Quat rotation, Transform* parent = nullptr,
                    const std::function<void(Object&)>& beforeCreate = {});

/// Checks every scene of the build list and every template; the errors, one a line.
std::string checkContent(ContentLibrary& library, Device& device);

} // namespace qf
