#pragma once
// Records of the configurator data document the host sends (InitData / InitNewLocale).
//
// Plain structs with public fields named as the document's keys. Texts are views into the
// document's TextStore (data/Text.h): a record's texts live as long as the TalvexData it was
// read into, which records handed out as shared pointers keep alive. How absence reads:
// - texts: empty; lists: empty; booleans false; numbers 0;
// - records: a default record, except where the system tells "none" apart from an empty record:
//   `Data_Configurator::defaults` and the `packages` / `accessories` arrays of the default
//   configuration are std::optional (an absent `defaults` selects the built-in default
//   configuration; a missing array empties it);
// - `Data_User::lastConnection`: DateTimeMinValue.
// An absent label therefore reads as a label with an empty id and value.
//
// Content elements are polymorphic: `Data_Content::elements` holds std::shared_ptr to the base
// `Data_ContentElement`, and each kind is a struct derived from it (`Data_TextContent`, ...), so the
// records keep their own names and callers test the kind with dynamic_cast (or `type`). Shared
// pointers keep the records copyable; elements are never modified after reading. The elements
// of a list are never null: an unknown or missing `type` gives an empty base element.
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "data/DateTime.h"
#include "data/JsonReader.h"

namespace Talvex::Data {

struct Data_Label {
    Text id;
    Text value;

    static constexpr auto Fields() {
        return std::tuple{Field("id", &Data_Label::id), Field("value", &Data_Label::value)};
    }
};

struct Data_User {
    Text username;
    DateTime lastConnection = DateTimeMinValue;
    bool doShowTutorial = false;
    Text locale;
    Text market;
    Text flow;

    static constexpr auto Fields() {
        return std::tuple{Field("username", &Data_User::username), Field("lastConnection", &Data_User::lastConnection),
                          Field("doShowTutorial", &Data_User::doShowTutorial), Field("locale", &Data_User::locale),
                          Field("market", &Data_User::market), Field("flow", &Data_User::flow)};
    }
};

struct Data_FeaturePriceRule {
    Text uid;
    Text price;

    static constexpr auto Fields() {
        return std::tuple{Field("uid", &Data_FeaturePriceRule::uid), Field("price", &Data_FeaturePriceRule::price)};
    }
};

struct Data_FeaturePrice {
    Text uid;
    // Decimal text as the host wrote it; turned into a number, with the culture, when prices are cached.
    Text price;
    std::vector<Data_FeaturePriceRule> rules;

    static constexpr auto Fields() {
        return std::tuple{Field("uid", &Data_FeaturePrice::uid), Field("price", &Data_FeaturePrice::price),
                          Field("rules", &Data_FeaturePrice::rules)};
    }
};

struct Data_Prices {
    double basePrice = 0;
    std::vector<Data_FeaturePrice> featurePrices;
    Text hideMonthlyPrice;  // only the exact text "true" hides
    Text hideTotalPrice;    // only the exact text "true" hides
    bool showMonthlyPaymentAsLink = false;

    static constexpr auto Fields() {
        return std::tuple{Field("basePrice", &Data_Prices::basePrice), Field("featurePrices", &Data_Prices::featurePrices),
                          Field("hideMonthlyPrice", &Data_Prices::hideMonthlyPrice),
                          Field("hideTotalPrice", &Data_Prices::hideTotalPrice),
                          Field("showMonthlyPaymentAsLink", &Data_Prices::showMonthlyPaymentAsLink)};
    }
};

struct Data_Session {
    Data_User user;
    Data_Prices prices;
    Text studioColor;  // HTML colour text, e.g. "#E6E8EB"
    Text themeId;

    static constexpr auto Fields() {
        return std::tuple{Field("user", &Data_Session::user), Field("prices", &Data_Session::prices),
                          Field("studioColor", &Data_Session::studioColor), Field("themeId", &Data_Session::themeId)};
    }
};

struct Data_DetailsElement {
    Text title;
    Text content;
    Text moreInfos;

    static constexpr auto Fields() {
        return std::tuple{Field("title", &Data_DetailsElement::title), Field("content", &Data_DetailsElement::content),
                          Field("moreInfos", &Data_DetailsElement::moreInfos)};
    }
};

struct Data_FeatureDescription {
    Text title;
    Text content;
    Text link;

    static constexpr auto Fields() {
        return std::tuple{Field("title", &Data_FeatureDescription::title),
                          Field("content", &Data_FeatureDescription::content),
                          Field("link", &Data_FeatureDescription::link)};
    }
};

struct Data_Feature {
    Text uid;
    bool hide = false;
    bool isPreselected = false;
    bool isLockedFeature = false;
    Data_Label displayName;
    Data_Label buttonLabel;
    std::vector<Data_DetailsElement> details;
    Data_FeatureDescription description;
    Text contentId;
    Text imgSrc;

    static constexpr auto Fields() {
        return std::tuple{Field("uid", &Data_Feature::uid),
                          Field("hide", &Data_Feature::hide),
                          Field("isPreselected", &Data_Feature::isPreselected),
                          Field("isLockedFeature", &Data_Feature::isLockedFeature),
                          Field("displayName", &Data_Feature::displayName),
                          Field("buttonLabel", &Data_Feature::buttonLabel),
                          Field("details", &Data_Feature::details),
                          Field("description", &Data_Feature::description),
                          Field("contentId", &Data_Feature::contentId),
                          Field("imgSrc", &Data_Feature::imgSrc)};
    }
};

struct Data_FeatureSet {
    Text type;
    Data_Label displayName;
    std::vector<Data_Feature> features;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &Data_FeatureSet::type), Field("displayName", &Data_FeatureSet::displayName),
                          Field("features", &Data_FeatureSet::features)};
    }
};

// Base of every content element; an element of unknown kind is a bare base with an empty `type`.
struct Data_ContentElement {
    Text type;

    Data_ContentElement() = default;
    Data_ContentElement(const Data_ContentElement&) = default;
    Data_ContentElement& operator=(const Data_ContentElement&) = default;
    virtual ~Data_ContentElement() = default;

    static constexpr auto Fields() { return std::tuple{Field("type", &Data_ContentElement::type)}; }
};

// "h1", "h2", "small", "p".
struct Data_TextContent : Data_ContentElement {
    Text value;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &Data_TextContent::type), Field("value", &Data_TextContent::value)};
    }
};

// "img".
struct Data_ImageContent : Data_ContentElement {
    Text src;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &Data_ImageContent::type), Field("src", &Data_ImageContent::src)};
    }
};

// "btn".
struct Data_ButtonContent : Data_ContentElement {
    Text label;
    Text href;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &Data_ButtonContent::type), Field("label", &Data_ButtonContent::label),
                          Field("href", &Data_ButtonContent::href)};
    }
};

// "details".
struct Data_DetailsContent : Data_ContentElement {
    std::vector<Data_DetailsElement> value;

    static constexpr auto Fields() {
        return std::tuple{Field("type", &Data_DetailsContent::type), Field("value", &Data_DetailsContent::value)};
    }
};

struct Data_Content {
    Text contentId;
    std::vector<std::shared_ptr<Data_ContentElement>> elements;

    static constexpr auto Fields() {
        return std::tuple{Field("contentId", &Data_Content::contentId), Field("elements", &Data_Content::elements)};
    }
};

struct Data_Interaction {
    Data_Label display;
    Data_Label prompt;

    static constexpr auto Fields() {
        return std::tuple{Field("display", &Data_Interaction::display), Field("prompt", &Data_Interaction::prompt)};
    }
};

// The UI texts, grouped by screen area (this order is the order labels are collected in).
struct Data_UI {
    std::vector<Data_Label> ruleReasons;
    std::vector<Data_Label> prompts;
    std::vector<Data_Label> reset;
    std::vector<Data_Label> tutorial;
    std::vector<Data_Label> summary;
    std::vector<Data_Label> splashscreen;
    std::vector<Data_Label> landscape;
    std::vector<Data_Label> ar;
    std::vector<Data_Label> cursors;
    std::vector<Data_Label> environments;
    std::vector<Data_Label> envSelection;
    std::vector<Data_Label> share;
    std::vector<Data_Label> photo;
    std::vector<Data_Label> views;
    std::vector<Data_Label> hotspots;
    std::vector<Data_Label> toggleHotspots;

    static constexpr auto Fields() {
        return std::tuple{Field("ruleReasons", &Data_UI::ruleReasons),   Field("prompts", &Data_UI::prompts),
                          Field("reset", &Data_UI::reset),               Field("tutorial", &Data_UI::tutorial),
                          Field("summary", &Data_UI::summary),           Field("splashscreen", &Data_UI::splashscreen),
                          Field("landscape", &Data_UI::landscape),       Field("ar", &Data_UI::ar),
                          Field("cursors", &Data_UI::cursors),           Field("environments", &Data_UI::environments),
                          Field("envSelection", &Data_UI::envSelection), Field("share", &Data_UI::share),
                          Field("photo", &Data_UI::photo),               Field("views", &Data_UI::views),
                          Field("hotspots", &Data_UI::hotspots),         Field("toggleHotspots", &Data_UI::toggleHotspots)};
    }
};

// The host's default configuration (the record's name is the system's own spelling).
struct Data_DefualtConfig {
    Text trim;
    Text interior;
    Text wheels;
    Text color;
    std::optional<std::vector<Text>> packages;
    std::optional<std::vector<Text>> accessories;

    static constexpr auto Fields() {
        return std::tuple{Field("trim", &Data_DefualtConfig::trim),         Field("interior", &Data_DefualtConfig::interior),
                          Field("wheels", &Data_DefualtConfig::wheels),     Field("color", &Data_DefualtConfig::color),
                          Field("packages", &Data_DefualtConfig::packages), Field("accessories", &Data_DefualtConfig::accessories)};
    }
};

struct Data_Configurator {
    Data_UI ui;
    std::vector<Data_Content> contents;
    std::vector<Data_Interaction> interactions;
    std::vector<Data_FeatureSet> configuration;
    std::optional<Data_DefualtConfig> defaults;

    static constexpr auto Fields() {
        return std::tuple{Field("ui", &Data_Configurator::ui), Field("contents", &Data_Configurator::contents),
                          Field("interactions", &Data_Configurator::interactions),
                          Field("configuration", &Data_Configurator::configuration),
                          Field("defaults", &Data_Configurator::defaults)};
    }
};

struct Data_Contentful {
    Data_Configurator configurator;

    static constexpr auto Fields() { return std::tuple{Field("configurator", &Data_Contentful::configurator)}; }
};

struct TalvexData {
    // Every text of the document; shared by copies of the document.
    std::shared_ptr<TextStore> texts;
    Data_Session session;
    Data_Contentful content;

    static constexpr auto Fields() {
        return std::tuple{Field("session", &TalvexData::session), Field("content", &TalvexData::content)};
    }
};

}  // namespace Talvex::Data
