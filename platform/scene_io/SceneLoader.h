#pragma once
// Scene files (JSON) into objects: the project file (tags, layers, scene names), a scene source
// that reads and checks files by scene name, and the builder that makes the objects. Every error
// names the file, the object and the field.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace murkel {

struct ProjectSettings {
  std::map<std::string, std::string> scenes;  // scene name -> file under content/
  std::vector<std::string> tags;
  std::map<int, std::string> layers;
};

// Reads content/project.json (or `path`) and defines its tags and layers.
bool LoadProject(const std::string& path, ProjectSettings& out, std::string& error);

class FileSceneSource : public SceneSource {
 public:
  explicit FileSceneSource(ProjectSettings project) : project_(std::move(project)) {}
  // Scene names map to files through the project; a name ending in ".json" is read as a path.
  std::shared_ptr<SceneDocument> Parse(const std::string& name, std::string& error) override;
  bool Build(const SceneDocument& doc, Scene& scene, std::string& error) override;
  // Parses scene text directly (tests, tools); `file` names it in messages.
  std::shared_ptr<SceneDocument> ParseText(const std::string& text, const std::string& file, std::string& error);
  const ProjectSettings& project() const { return project_; }
  std::string FileFor(const std::string& name) const;

 private:
  ProjectSettings project_;
};

// The object a scene file named `id`, or nullptr.
GameObject* FindObjectById(Scene& scene, std::string_view id);

}  // namespace murkel
