#pragma once
// UI documents: an XML tree of elements read with pugixml.
//
//   <UXML>
//     <Style src="Main.uss"/>                       sheet for the enclosing element
//     <Template name="Row" src="Row.uxml"/>          a template from another file
//     <Template name="Chip"> ...elements... </Template>   an inline template
//     <VisualElement name="body" class="a b" style="width: 50%">
//       <Label text="Hello"/> <Button text="Go"/> <Image src="logo.png"/>
//       <ScrollView mode="Horizontal"/> <TextField max-length="8" value=""/>
//       <Instance template="Row" name="row-1"/>
//       <VariantsCarousel/>                          any tag with a registered factory
//     </VisualElement>
//   </UXML>
//
// Tags may carry a namespace prefix ("ui:Label"). A malformed document logs one
// line with file, line and column and keeps the elements that parsed.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Controls.h"
#include "UI/StyleSheet.h"

namespace UI {

// The attributes of one document tag, for factories.
class AttributeBag {
public:
    std::optional<std::string> Get(std::string_view name) const;
    std::string GetString(std::string_view name, std::string fallback = {}) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
    std::vector<std::pair<std::string, std::string>> values;
    std::string file;
    int line = 0, column = 0;
};

// Creates elements for tag names. The built-in kinds are always registered.
namespace ElementFactory {
using Create = std::function<std::unique_ptr<Element>(const AttributeBag&)>;
void Register(std::string tag, Create create);
void Unregister(std::string_view tag);
bool IsRegistered(std::string_view tag);
// Null for an unknown tag.
std::unique_ptr<Element> CreateElement(std::string_view tag, const AttributeBag& attributes);
}  // namespace ElementFactory

class DocumentAsset : public std::enable_shared_from_this<DocumentAsset> {
public:
    // Reads XML text; `fileName` names it in log lines and is the base for relative src paths.
    static std::shared_ptr<DocumentAsset> Parse(std::string_view xml, std::string fileName = "<inline>");
    static std::shared_ptr<DocumentAsset> Load(const std::string& path);

    const std::string& FileName() const { return fileName_; }
    // A new container holding the document's elements, with the document's top-level sheets.
    std::unique_ptr<TemplateContainer> Instantiate() const;
    // Adds the document's elements and top-level sheets to `target`.
    void CloneTree(Element& target) const;
    // A named template of this document, or null.
    std::shared_ptr<const DocumentAsset> GetTemplate(std::string_view name) const;
    std::size_t ElementCount() const;

    struct Node {
        std::string tag;
        AttributeBag attributes;
        std::vector<Declaration> inlineStyle;
        std::vector<std::shared_ptr<const StyleSheet>> sheets;
        std::vector<Node> children;
    };

private:
    void Build(const Node& node, Element& parent) const;
    std::string fileName_;
    Node root_;
    std::map<std::string, std::shared_ptr<const DocumentAsset>, std::less<>> templates_;
    friend struct DocumentReader;
};

// Finds documents and style sheets by resource name under a root folder
// ("Talvex_Steps" -> <root>/Talvex_Steps.uxml); without SetRoot the root is the
// running runtime's content root. Names that leave the root are refused.
namespace UIResources {
void SetRoot(std::string folder);
const std::string& Root();
std::shared_ptr<const DocumentAsset> LoadDocument(std::string_view name);
std::shared_ptr<const StyleSheet> LoadStyleSheet(std::string_view name);
void ClearCache();
// A path under `base` for a relative reference, or nothing when it is absolute or climbs out.
std::optional<std::string> ResolveRelative(std::string_view baseFile, std::string_view reference);
}  // namespace UIResources

}  // namespace UI
