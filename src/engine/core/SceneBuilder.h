#pragma once
// Builds object trees from scene and prefab JSON, and deep-copies templates.
// See docs/SCENES.md for the format.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/JsonValue.h"
#include "engine/core/Reflection.h"

namespace rb {

class Engine;
class Scene;
class GameObject;

// The parsed prefab files of one engine, kept for its whole life and shared by every builder it
// makes (scene loads, templates, copies): asset files do not change while the game runs, and a
// scene's weapons are both instances in it and templates in its catalogue. A file that fails to
// read or parse is not kept, so it is tried (and reported) again.
class PrefabJsonCache {
public:
  const Json* find(const std::string& file) const;
  const Json* add(const std::string& file, Json doc);
  // Reads and parses the files not kept yet, several at once, and keeps those that parse as an
  // object. A file that fails is left out without a word: the load that needs it reports why.
  void prefetch(const std::vector<std::string>& files);

private:
  std::unordered_map<std::string, Json> docs_;  // by file path; nodes never move
};

class SceneBuilder final : public FieldLoader {
public:
  SceneBuilder(Engine& engine, Scene& scene);

  // Fills the (not yet running) scene from a scene file's text. On failure error names the
  // file, the JSON path and what was expected.
  bool buildScene(const std::string& file, const std::string& text, std::string* error);
  // Loads a prefab file as a template in the template store; null on failure.
  GameObject* buildPrefabAsset(const std::string& name, const std::string& path, std::string* error);
  // A deep copy of original linked under parent (or as a root of the scene); no hooks run.
  GameObject* cloneTree(const GameObject* original, GameObject* parent);

  void fail(const std::string& path, const std::string& what) override;
  void resolveLater(const Json& ref, const std::string& path, const TypeInfo* componentType,
                    std::function<void(Object*)> assign) override;

private:
  struct Deferred {
    Json ref;
    std::string file;
    std::string path;
    const TypeInfo* componentType;
    GameObject* base;  // prefab root the path is relative to; null: the scene's roots
    std::function<void(Object*)> assign;
  };

  GameObject* buildNode(const Json& node, GameObject* parent, const std::string& path);
  GameObject* buildPrefabInstance(const Json& node, GameObject* parent, const std::string& path);
  void applyObjectKeys(GameObject* o, const Json& node, const std::string& path, bool allowStructure);
  void addComponents(GameObject* o, const Json& list, const std::string& path);
  void loadFields(Component* c, const Json& fields, const std::string& path, bool skipType);
  void applyOverrides(GameObject* root, const Json& overrides, const std::string& path);
  const Json* prefabJson(const std::string& name, const std::string& path);
  GameObject* resolvePath(const std::string& refPath, GameObject* base, std::string* error) const;
  bool resolveAll();
  void prefetchNamedPrefabs(const Json& doc);
  void prefetchReferencedPrefabs(const std::vector<Deferred>& list);
  bool finish(std::string* error);
  GameObject* newObject(GameObject* parent);

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  GameObject* base_ = nullptr;
  std::vector<Deferred> deferred_;
  std::vector<std::string> errors_;
  std::vector<std::string> prefabStack_;
};

}  // namespace rb
