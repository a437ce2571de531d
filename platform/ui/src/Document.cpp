/*
 * Reads UI documents from XML into a tree of plain nodes and builds live elements from that tree
 * as often as asked. Loading by name goes through a cache, then to a file whose text is parsed;
 * references to templates and style sheets inside it are resolved against the referring file and
 * kept within the resource root. Parsing reports problems with file, line and column and carries
 * on with what it could read. Building walks the nodes, asks the tag registry for each element,
 * expands template instances and applies the common attributes. The registry, the caches, the root
 * folder and the stack of files being parsed are shared static state.
 */
#include "UI/Document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Log.h"
#include "Engine/Runtime.h"
#include "Engine/Statics.h"

namespace UI {

// ---------------------------------------------------------------- attributes

std::optional<std::string> AttributeBag::Get(std::string_view name) const {
    // A linear search, so the first of several equal names wins. The value is returned as a copy.
    for (auto& [k, v] : values)
        if (k == name) return v;
    return std::nullopt;
}

std::string AttributeBag::GetString(std::string_view name, std::string fallback) const {
    auto v = Get(name);
    return v ? *v : std::move(fallback);
}

int AttributeBag::GetInt(std::string_view name, int fallback) const {
    auto v = Get(name);
    if (!v) return fallback;
    // `out` is read only after a successful parse of the whole text: "12" gives 12, while "12px",
    // an empty value or a number too large for int gives the fallback.
    int out;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    return (ec == std::errc() && p == v->data() + v->size()) ? out : fallback;
}

float AttributeBag::GetFloat(std::string_view name, float fallback) const {
    auto v = Get(name);
    if (!v) return fallback;
    float out;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    return (ec == std::errc() && p == v->data() + v->size()) ? out : fallback;
}

bool AttributeBag::GetBool(std::string_view name, bool fallback) const {
    auto v = Get(name);
    if (!v) return fallback;
    // An unrecognised spelling counts as missing and yields the fallback, not false.
    if (*v == "true" || *v == "True" || *v == "1") return true;
    if (*v == "false" || *v == "False" || *v == "0") return false;
    return fallback;
}

// ---------------------------------------------------------------- factories

namespace {

// A function-local static is built on first use, so Register can run during static initialization
// of another source file. std::less<> lets the map be searched with a string_view without making a
// string.
std::map<std::string, ElementFactory::Create, std::less<>>& Factories() {
    static std::map<std::string, ElementFactory::Create, std::less<>> m = [] {
        std::map<std::string, ElementFactory::Create, std::less<>> f;
        f["VisualElement"] = [](const AttributeBag& a) {
            auto e = std::make_unique<Element>();
            if (auto t = a.Get("text")) e->SetText(*t);
            return e;
        };
        f["Label"] = [](const AttributeBag& a) { return std::make_unique<Label>(a.GetString("text")); };
        f["Button"] = [](const AttributeBag& a) { return std::make_unique<Button>(a.GetString("text")); };
        f["Image"] = [](const AttributeBag& a) {
            auto e = std::make_unique<Image>();
            // `src` takes precedence and `image` is the fallback; with neither, the path stays
            // empty.
            e->SetImage(a.GetString("src", a.GetString("image")));
            return e;
        };
        f["ScrollView"] = [](const AttributeBag& a) {
            auto mode = a.GetString("mode", "Vertical");
            // An unknown mode falls back to Vertical.
            ScrollViewMode m = ScrollViewMode::Vertical;
            if (mode == "Horizontal") m = ScrollViewMode::Horizontal;
            else if (mode == "VerticalAndHorizontal") m = ScrollViewMode::VerticalAndHorizontal;
            auto e = std::make_unique<ScrollView>(m);
            if (auto s = a.Get("mouse-wheel-scroll-size")) e->mouseWheelScrollSize = a.GetFloat("mouse-wheel-scroll-size", 18.0f);
            auto touch = a.GetString("touch-scroll-type", "Clamped");
            if (touch == "Elastic") e->touchScrollBehavior = TouchScrollBehavior::Elastic;
            else if (touch == "Unrestricted") e->touchScrollBehavior = TouchScrollBehavior::Unrestricted;
            return e;
        };
        f["TextField"] = [](const AttributeBag& a) {
            auto e = std::make_unique<TextField>();
            // The limit is set before the value so that the initial text is already trimmed to it.
            // Setting the value without notification keeps construction from sending a change
            // event.
            e->SetMaxLength(a.GetInt("max-length", -1));
            e->SetValueWithoutNotify(a.GetString("value", a.GetString("text")));
            e->isReadOnly = a.GetBool("readonly", false);
            return e;
        };
        return f;
    }();
    return m;
}

// Drops the namespace prefix, so "ui:Button" becomes "Button" and a tag without a colon stays as
// it is.
std::string_view StripPrefix(std::string_view tag) {
    auto colon = tag.rfind(':');
    return colon == std::string_view::npos ? tag : tag.substr(colon + 1);
}

// `ok` tells an unopenable file from an empty one, as both return an empty string. Binary mode
// keeps the bytes unchanged, so parser offsets match the file.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names of the files being parsed, outermost first. Parse pushes and pops; ReadTemplate searches
// it to stop a file from including itself, directly or through others.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace

namespace ElementFactory {
// Registering an existing tag replaces its creator, built-in ones included.
void Register(std::string tag, Create create) { Factories()[std::move(tag)] = std::move(create); }
void Unregister(std::string_view tag) {
    auto it = Factories().find(tag);
    if (it != Factories().end()) Factories().erase(it);
}
bool IsRegistered(std::string_view tag) { return Factories().find(tag) != Factories().end(); }
// Returns null for an unknown tag; Build then falls back to a plain element.
std::unique_ptr<Element> CreateElement(std::string_view tag, const AttributeBag& a) {
    auto it = Factories().find(tag);
    if (it == Factories().end()) return nullptr;
    return it->second(a);
}
}  // namespace ElementFactory

// ---------------------------------------------------------------- resources

namespace UIResources {
namespace {
std::string& RootRef() {
    static std::string root;
    return root;
}
std::map<std::string, std::shared_ptr<const DocumentAsset>, std::less<>>& Documents() {
    static std::map<std::string, std::shared_ptr<const DocumentAsset>, std::less<>> m;
    return m;
}
std::map<std::string, std::shared_ptr<const StyleSheet>, std::less<>>& Sheets() {
    static std::map<std::string, std::shared_ptr<const StyleSheet>, std::less<>> m;
    return m;
}
// Compares the paths as text, without touching the disk. Under the root "/ui", "/ui/a/b.uxml"
// becomes "a/b.uxml" and is inside, while "/x.uxml" becomes "../x.uxml" and is not. An empty
// result means that no relative path exists, as between an absolute and a relative path.
bool Inside(const std::filesystem::path& p, const std::filesystem::path& root) {
    auto rel = p.lexically_normal().lexically_relative(root.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}
// The folder set with SetRoot, or else the running runtime's content root.
std::string EffectiveRoot() {
    if (!RootRef().empty()) return RootRef();
    if (Engine::Runtime* rt = Engine::Runtime::Current()) return rt->ContentRoot().string();
    return {};
}
std::optional<std::string> ByName(std::string_view name, std::string_view ext) {
    std::filesystem::path n{std::string(name)};
    std::string rootText = EffectiveRoot();
    if (name.empty() || n.is_absolute() || rootText.empty()) return std::nullopt;
    std::filesystem::path root(rootText);
    std::filesystem::path p = root / n;
    // The extension is appended, not substituted: "Main" becomes "Main.uxml", "menu.v2" becomes
    // "menu.v2.uxml", and "Main.uxml" stays unchanged.
    if (p.extension() != ext) p += std::string(ext);
    if (!Inside(p, root)) return std::nullopt;
    return p.lexically_normal().string();
}

// Cached assets belong to one runtime; the root stays as configured.
const bool kCacheReset = [] {
    Engine::Statics::Register([] { ClearCache(); });
    return true;
}();
}  // namespace

void SetRoot(std::string folder) {
    // Cached assets are keyed by name alone, so after a change of root the same name could mean
    // another file; the caches have to go with the old root.
    RootRef() = std::move(folder);
    ClearCache();
}
// Returns just the configured folder, which may be empty even when EffectiveRoot finds one through
// the runtime.
const std::string& Root() { return RootRef(); }
// Drops the caches' own references; an asset that someone still holds through a shared_ptr lives
// on.
void ClearCache() {
    Documents().clear();
    Sheets().clear();
}

// Resolves against the folder of the referring file: "../common.uss" in "ui/screens/Main.uxml"
// becomes "ui/common.uss". The result is normalized, which lets ReadTemplate compare it with the
// names on the loading stack.
std::optional<std::string> ResolveRelative(std::string_view baseFile, std::string_view reference) {
    std::filesystem::path ref{std::string(reference)};
    if (reference.empty() || ref.is_absolute() || ref.has_root_name()) return std::nullopt;
    std::filesystem::path base = std::filesystem::path(std::string(baseFile)).parent_path();
    std::filesystem::path p = (base / ref).lexically_normal();
    // References stay inside the resource root (or the referring file's folder without one).
    std::string rootText = EffectiveRoot();
    std::filesystem::path limit = rootText.empty() ? base : std::filesystem::path(rootText);
    if (!limit.empty() && !Inside(p, limit)) return std::nullopt;
    // With neither a root nor a folder in baseFile there is no path to compare with, so a result
    // that still climbs with ".." is refused directly.
    if (limit.empty() && !p.empty() && *p.begin() == "..") return std::nullopt;
    return p.string();
}

// Returns null when the name is refused or the file cannot be opened. Failures are not cached, so
// a later call tries again; a malformed document does yield an asset and is cached. The key is the
// name as given, so "Main" and "Main.uxml" are loaded separately.
std::shared_ptr<const DocumentAsset> LoadDocument(std::string_view name) {
    if (auto it = Documents().find(name); it != Documents().end()) return it->second;
    auto path = ByName(name, ".uxml");
    if (!path) {
        Engine::Log::Error("UI resources: refused document name '" + std::string(name) + "'");
        return nullptr;
    }
    auto doc = DocumentAsset::Load(*path);
    if (doc) Documents().emplace(std::string(name), doc);
    return doc;
}

std::shared_ptr<const StyleSheet> LoadStyleSheet(std::string_view name) {
    if (auto it = Sheets().find(name); it != Sheets().end()) return it->second;
    auto path = ByName(name, ".uss");
    if (!path) {
        Engine::Log::Error("UI resources: refused style sheet name '" + std::string(name) + "'");
        return nullptr;
    }
    auto sheet = StyleSheet::Load(*path);
    if (sheet) Sheets().emplace(std::string(name), sheet);
    return sheet;
}
}  // namespace UIResources

// ---------------------------------------------------------------- reading

struct DocumentReader {
    // The reader holds a reference and a view, so the document and the text must outlive it.
    DocumentAsset& doc;
    std::string_view text;
    std::vector<std::size_t> lineStarts;

    DocumentReader(DocumentAsset& d, std::string_view t) : doc(d), text(t) {
        // Offsets at which lines begin, in ascending order; the binary search in Position depends
        // on that order.
        lineStarts.push_back(0);
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] == '\n') lineStarts.push_back(i + 1);
    }
    void Position(std::ptrdiff_t offset, int& line, int& column) const {
        std::size_t o = offset < 0 ? 0 : static_cast<std::size_t>(offset);
        auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), o);
        std::size_t index = static_cast<std::size_t>(it - lineStarts.begin()) - 1;
        line = static_cast<int>(index) + 1;
        column = static_cast<int>(o - lineStarts[index]) + 1;
    }
    void Report(std::ptrdiff_t offset, const std::string& message, bool warning = false) const {
        int line, column;
        Position(offset, line, column);
        std::string m = doc.fileName_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        if (warning) Engine::Log::Warning(m);
        else Engine::Log::Error(m);
    }

    std::shared_ptr<const StyleSheet> LoadSheet(pugi::xml_node xn) {
        // `src` wins over `path`, as it does for templates.
        std::string src = xn.attribute("src").as_string(xn.attribute("path").as_string());
        if (src.empty()) {
            Report(xn.offset_debug() - 1, "<Style> without src");
            return nullptr;
        }
        auto path = UIResources::ResolveRelative(doc.fileName_, src);
        if (!path) {
            Report(xn.offset_debug() - 1, "style sheet path '" + src + "' refused");
            return nullptr;
        }
        return StyleSheet::Load(*path);
    }

    void ReadTemplate(pugi::xml_node xn) {
        std::string name = xn.attribute("name").as_string();
        if (name.empty()) {
            Report(xn.offset_debug() - 1, "<Template> without name");
            return;
        }
        std::string src = xn.attribute("src").as_string(xn.attribute("path").as_string());
        std::shared_ptr<DocumentAsset> tpl;
        if (!src.empty()) {
            auto path = UIResources::ResolveRelative(doc.fileName_, src);
            if (!path) {
                Report(xn.offset_debug() - 1, "template path '" + src + "' refused");
                return;
            }
            // Checked before loading, since a cycle would recurse without end: if A includes B and
            // B includes A, the stack holds A and B when A comes up again.
            auto& stack = LoadingStack();
            if (std::find(stack.begin(), stack.end(), *path) != stack.end()) {
                Report(xn.offset_debug() - 1, "template '" + name + "' includes itself");
                return;
            }
            tpl = DocumentAsset::Load(*path);
        } else {
            // An inline template keeps this file's name, so its relative references and reported
            // positions still refer to this file. The template table is copied before the new name
            // is entered.
            tpl = std::make_shared<DocumentAsset>();
            tpl->fileName_ = doc.fileName_;
            tpl->templates_ = doc.templates_;  // an inline template sees the templates declared before it
            DocumentReader inner(*tpl, text);
            inner.lineStarts = lineStarts;
            inner.ReadChildren(xn, tpl->root_);
        }
        // A file that failed to load is not entered, so later instances of that name are reported
        // as unknown.
        if (tpl && !doc.templates_.contains(name)) doc.templates_.emplace(name, tpl);  // the first one wins
    }

    // Current nesting of ReadChildren calls in this reader.
    int depth = 0;

    void ReadChildren(pugi::xml_node parent, DocumentAsset::Node& out) {
        // Styling, layout and picking recurse along the tree; a bounded depth keeps them on the stack.
        constexpr int kMaxDepth = 256;
        if (depth >= kMaxDepth) {
            if (parent.first_child()) Report(parent.offset_debug() - 1, "elements nested deeper than 256 levels ignored");
            return;
        }
        ++depth;
        // Restores the depth when the call returns, so siblings start from the same level.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth};
        for (pugi::xml_node xn = parent.first_child(); xn; xn = xn.next_sibling()) {
            // Text, comments and other non-element nodes produce nothing.
            if (xn.type() != pugi::node_element) continue;
            std::string_view tag = StripPrefix(xn.name());
            // A style sheet belongs to the enclosing element `out` and creates no child of its
            // own; a template declaration creates no node either.
            if (tag == "Style") {
                if (auto s = LoadSheet(xn)) out.sheets.push_back(std::move(s));
                continue;
            }
            if (tag == "Template") {
                ReadTemplate(xn);
                continue;
            }
            DocumentAsset::Node node;
            node.tag = std::string(tag);
            int line, column;
            Position(xn.offset_debug() - 1, line, column);  // pugixml points past the '<'
            node.attributes.file = doc.fileName_;
            node.attributes.line = line;
            node.attributes.column = column;
            // Namespace declarations are dropped. `style` is parsed once here, so building an
            // instance reuses the declarations; its errors carry the position of the element.
            for (auto a : xn.attributes()) {
                std::string key = a.name();
                if (key.rfind("xmlns", 0) == 0) continue;
                node.attributes.values.emplace_back(key, a.value());
                if (key == "style") node.inlineStyle = ParseInlineStyle(a.value(), doc.fileName_, line, column);
            }
            // Templates enter the table in document order, so a declaration must come before its
            // instances. An unknown one is skipped together with its children. Both spellings are
            // stored as "Instance", the tag Build looks for.
            if (tag == "Instance" || tag == "TemplateContainer") {
                std::string t = node.attributes.GetString("template");
                if (t.empty() || !doc.templates_.contains(t)) {
                    Report(xn.offset_debug() - 1, "unknown template '" + t + "'");
                    continue;
                }
                node.tag = "Instance";
            } else if (tag == "AttributeOverrides") {
                Report(xn.offset_debug() - 1, "<AttributeOverrides> is not supported", true);
                continue;
            } else if (!ElementFactory::IsRegistered(tag)) {
                // Kept as a plain element so that named children stay reachable.
                Report(xn.offset_debug() - 1, "unknown element <" + std::string(tag) + ">; read as VisualElement");
                node.tag = "VisualElement";
            }
            // The children are read into the local node before it is moved into `out`, so the
            // recursion holds no reference into a vector that may still grow.
            ReadChildren(xn, node);
            out.children.push_back(std::move(node));
        }
    }
};

// Returns a document even for malformed input, filled with whatever the parser could recover, and
// a wrong root tag brings just a warning. The file name stays on the loading stack while the
// children are read, because templates are loaded during that time.
std::shared_ptr<DocumentAsset> DocumentAsset::Parse(std::string_view xml, std::string fileName) {
    auto doc = std::make_shared<DocumentAsset>();
    doc->fileName_ = std::move(fileName);
    doc->root_.tag = "UXML";
    LoadingStack().push_back(doc->fileName_);
    pugi::xml_document x;
    pugi::xml_parse_result r = x.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    DocumentReader reader(*doc, xml);
    if (!r) reader.Report(r.offset, std::string("malformed XML: ") + r.description());
    pugi::xml_node root = x.document_element();
    if (root) {
        if (StripPrefix(root.name()) != "UXML")
            reader.Report(root.offset_debug() - 1, "root element should be <UXML>, not <" + std::string(root.name()) + ">", true);
        reader.ReadChildren(root, doc->root_);
    }
    LoadingStack().pop_back();
    return doc;
}

// Returns null if the file cannot be opened; it reads the file on each call, as caching happens in
// UIResources::LoadDocument.
std::shared_ptr<DocumentAsset> DocumentAsset::Load(const std::string& path) {
    bool ok;
    std::string text = ReadFile(path, ok);
    if (!ok) {
        Engine::Log::Error(path + ":0:0: cannot open UI document");
        return nullptr;
    }
    return Parse(text, path);
}

std::shared_ptr<const DocumentAsset> DocumentAsset::GetTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

// Counts the nodes below the root. An instance counts as one plus any children written inside it,
// and the content of its template is not included.
std::size_t DocumentAsset::ElementCount() const {
    std::size_t n = 0;
    std::function<void(const Node&)> count = [&](const Node& node) {
        for (auto& c : node.children) {
            ++n;
            count(c);
        }
    };
    count(root_);
    return n;
}

// Each call builds a separate element tree, while the style sheets are shared between the
// instances.
std::unique_ptr<TemplateContainer> DocumentAsset::Instantiate() const {
    auto c = std::make_unique<TemplateContainer>(fileName_);
    CloneTree(*c);
    return c;
}

// Adds to what the target already holds and leaves existing children in place.
void DocumentAsset::CloneTree(Element& target) const {
    for (auto& s : root_.sheets) target.AddStyleSheet(s);
    for (auto& c : root_.children) Build(c, target);
}

void DocumentAsset::Build(const Node& node, Element& parent) const {
    std::unique_ptr<Element> e;
    if (node.tag == "Instance") {
        std::string t = node.attributes.GetString("template");
        // Looked up in this document's own table, whereas instances inside the template are
        // resolved by the template's table, since CloneTree runs on that asset. Children written
        // inside the instance are added after the template's content.
        auto tpl = GetTemplate(t);
        auto c = std::make_unique<TemplateContainer>(t);
        if (tpl) tpl->CloneTree(*c);
        e = std::move(c);
    } else {
        e = ElementFactory::CreateElement(node.tag, node.attributes);
        // The tag may have been unregistered since parsing; a plain element keeps the children
        // reachable.
        if (!e) e = std::make_unique<Element>();
    }
    if (auto n = node.attributes.Get("name")) e->SetName(*n);
    if (auto cl = node.attributes.Get("class")) {
        std::istringstream ss(*cl);
        std::string one;
        while (ss >> one) e->AddToClassList(one);
    }
    if (!node.inlineStyle.empty()) e->Style().SetDeclarations(node.inlineStyle);
    // Any value other than "Ignore" means Position.
    if (auto pm = node.attributes.Get("picking-mode")) e->SetPickingMode(*pm == "Ignore" ? PickingMode::Ignore : PickingMode::Position);
    if (auto en = node.attributes.Get("enabled")) e->SetEnabled(node.attributes.GetBool("enabled", true));
    // An unreadable value keeps what the element chose for itself; a Button, for example, stays
    // focusable.
    if (auto f = node.attributes.Get("focusable")) e->SetFocusable(node.attributes.GetBool("focusable", e->Focusable()));
    for (auto& s : node.sheets) e->AddStyleSheet(s);
    // Ownership moves to the parent here, so later steps use the returned reference.
    // OnChildrenBuilt comes last, once the whole subtree is in place.
    Element& ref = parent.Add(std::move(e));
    for (auto& c : node.children) Build(c, ref);
    ref.OnChildrenBuilt();
}

}  // namespace UI
