/*
 * Parses one host document and compares it with the loaded content in both directions: what the
 * document names that the content lacks, and what the content offers that the document leaves out.
 * The document is walked first, to gather labels, records and prices; the checks over the
 * content's features and rules come later because they look things up in those tables. The content
 * is only read, while results go into the returned Market and the report. A document that does not
 * parse ends the check after one finding.
 */
#include "Market.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Culture/CultureInfo.h"
#include "data/TalvexDataReader.h"

namespace Talvex::Check {

namespace {

using Data::Data_Feature;
using Data::Data_FeatureSet;
using Data::Data_Label;

// The price as the data manager reads it; a text that does not parse counts as 0 there.
enum class PriceText { Ok, Unparsable, NotFinite };
// A successful parse is not enough: the value must also be finite. The two failures stay apart so
// that the message for a feature's own price can say which one it was.
PriceText ReadPrice(const Culture::CultureInfo& culture, const std::string& text) {
    double value = 0;
    if (!culture.TryParse(text, Culture::NumberStyles::Number, value)) return PriceText::Unparsable;
    return std::isfinite(value) ? PriceText::Ok : PriceText::NotFinite;
}

}  // namespace

Market CheckMarket(const std::string& file, const Content& content, Report& report) {
    Market market;
    market.file = file;
    // Stands in until a locale is known, so the early return below still hands back a named
    // market.
    market.name = file;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = Data::ParseTalvexData(text.str());
    if (!parsed) {
        report.Add(Level::Error, "document-unreadable", file, file,
                   parsed.error.path.empty() ? "$" : parsed.error.path,
                   "the data manager rejects this document (" + parsed.error.message +
                       "); the configurator would stay without data");
        return market;
    }
    market.loaded = true;
    const Data::TalvexData& data = *parsed.value;
    const Data::Data_Configurator& configurator = data.content.configurator;
    if (!data.session.user.locale.empty()) market.name = data.session.user.locale;
    const std::string& m = market.name;
    // Stamps this document and market on each finding, so it suits findings whose path lies inside
    // the document. A missing rule reason is reported directly instead, because it belongs to the
    // rule's own file.
    auto add = [&](Level level, const char* code, const std::string& subject, const std::string& path,
                   const std::string& message) { report.Add(level, code, subject, file, path, message, m); };

    const Culture::CultureInfo* culture = Culture::CultureInfo::Find(data.session.user.locale);
    if (!culture) {
        add(Level::Error, "market-locale-unknown", data.session.user.locale, "/session/user/locale",
            "locale '" + data.session.user.locale + "' is no culture the configurator knows; prices would be read "
            "and shown in the invariant culture");
        // The checks go on with the invariant culture, so an unknown locale does not hide the
        // other findings and the pointer is never null when prices are read.
        culture = &Culture::CultureInfo::Invariant();
    }

    // Labels, as the localisation table collects them.
    auto label = [&](const Data_Label& l) {
        // A label counts if it has an id or a value; only one with neither is left out.
        if (!l.id.empty() || !l.value.empty()) market.labels.insert(l.id);
    };
    const Data::Data_UI& ui = configurator.ui;
    for (const auto* area : {&ui.ruleReasons, &ui.prompts, &ui.reset, &ui.tutorial, &ui.summary, &ui.splashscreen,
                             &ui.landscape, &ui.ar, &ui.cursors, &ui.environments, &ui.envSelection, &ui.share,
                             &ui.photo, &ui.views, &ui.hotspots, &ui.toggleHotspots})
        for (const Data_Label& l : *area) label(l);
    for (const auto& interaction : configurator.interactions) {
        label(interaction.display);
        label(interaction.prompt);
    }

    // Records: the first one of an id wins, as in the data manager.
    struct Record {
        const Data_Feature* feature;
        std::string path;
    };
    // Keyed by feature id across all sets, so a repeat in another set is a duplicate too. The
    // records point into the parsed document, which lives until this function returns; they must
    // not be kept in the Market.
    std::map<std::string, Record> records;
    for (std::size_t s = 0; s < configurator.configuration.size(); ++s) {
        const Data_FeatureSet& set = configurator.configuration[s];
        const std::string setPath = "/content/configurator/configuration/" + std::to_string(s);
        label(set.displayName);
        // Only a warning: the features of an unknown set are still read, and their records count.
        if (!content.setIndex.contains(set.type))
            add(Level::Warning, "market-unknown-set", set.type, setPath + "/type",
                "feature set '" + set.type + "' is in the document but no feature-set asset has this id");
        for (std::size_t f = 0; f < set.features.size(); ++f) {
            const Data_Feature& feature = set.features[f];
            // Labels are taken before the duplicate test, so those of a record that is passed over
            // are still known when rule reasons are looked up.
            label(feature.displayName);
            label(feature.buttonLabel);
            const std::string path = setPath + "/features/" + std::to_string(f);
            if (records.contains(feature.uid)) {
                add(Level::Warning, "market-duplicate-record", feature.uid, path + "/uid",
                    "a second record for '" + feature.uid + "'; the first one is used");
                continue;
            }
            records.emplace(feature.uid, Record{&feature, path});
            if (!content.Feature(feature.uid))
                add(Level::Warning, "market-unknown-feature", feature.uid, path + "/uid",
                    "the document has a record for '" + feature.uid + "', which the content does not have");
        }
    }
    // The flags come from the map rather than the document, so a later duplicate cannot add any.
    // If the first record of an id is visible and the second hides it, the feature is not hidden.
    for (const auto& [uid, record] : records) {
        market.records.insert(uid);
        if (record.feature->hide) market.hidden.insert(uid);
        if (record.feature->isPreselected) market.preselected.insert(uid);
        if (record.feature->isLockedFeature) market.locked.insert(uid);
    }

    // Prices.
    std::set<std::string> priced;
    const auto& prices = data.session.prices.featurePrices;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const Data::Data_FeaturePrice& p = prices[i];
        const std::string path = "/session/prices/featurePrices/" + std::to_string(i);
        // insert reports false for an id already present. The repeat is skipped whole, so neither
        // its price nor its rules are checked.
        if (!priced.insert(p.uid).second) {
            add(Level::Warning, "market-duplicate-price", p.uid, path + "/uid",
                "a second price for '" + p.uid + "'; the first one is used");
            continue;
        }
        if (!content.Feature(p.uid))
            add(Level::Warning, "market-unknown-feature", p.uid, path + "/uid",
                "the document prices '" + p.uid + "', which the content does not have");
        // An empty price text is passed over, and since the id is already in `priced`, the feature
        // gets no "market-no-price" warning either.
        if (!p.price.empty()) {
            const PriceText r = ReadPrice(*culture, p.price);
            if (r != PriceText::Ok)
                add(Level::Error, "market-price-invalid", p.uid, path + "/price",
                    "price '" + p.price + "' of '" + p.uid + "' is " +
                        (r == PriceText::NotFinite ? "not a finite number" : "no number in " + m) +
                        "; the configurator counts it as 0");
        }
        for (std::size_t r = 0; r < p.rules.size(); ++r) {
            const auto& rule = p.rules[r];
            const std::string rpath = path + "/rules/" + std::to_string(r);
            // Both kinds of failure are reported alike here, and unlike the price above, the text
            // is parsed even when empty.
            if (ReadPrice(*culture, rule.price) != PriceText::Ok)
                add(Level::Error, "market-price-invalid", p.uid, rpath + "/price",
                    "price rule '" + rule.price + "' of '" + p.uid + "' (with '" + rule.uid +
                        "') is not a finite number; the configurator drops the rule");
            if (!content.Feature(rule.uid))
                add(Level::Error, "market-price-rule-unknown", p.uid, rpath + "/uid",
                    "the price of '" + p.uid + "' depends on '" + rule.uid + "', which the content does not have");
        }
    }

    // Every offered feature needs its record, price, name and text in this market.
    for (const FeatureNode& f : content.features) {
        // Null-value features need no record, price or text.
        if (f.nullValue) continue;
        auto it = records.find(f.uid);
        if (it == records.end()) {
            add(Level::Warning, "market-no-record", f.uid, "/content/configurator/configuration",
                "'" + f.uid + "' has no record in this market; the configurator hides it");
            // Stops at the missing record, so one gap does not also produce price, name and text
            // warnings for the same feature.
            continue;
        }
        const Data_Feature& record = *it->second.feature;
        // Tested before the hide flag: a hidden feature without a price is still reported, but one
        // without a name is not.
        if (!priced.contains(f.uid))
            add(Level::Warning, "market-no-price", f.uid, "/session/prices/featurePrices",
                "'" + f.uid + "' has no price in this market; it costs 0");
        if (record.hide) continue;  // not offered: no name or text is shown
        if (record.displayName.value.empty())
            add(Level::Warning, "market-no-name", f.uid, it->second.path + "/displayName",
                "'" + f.uid + "' has no display name in this market");
        if (record.buttonLabel.value.empty())
            add(Level::Warning, "market-no-text", f.uid, it->second.path + "/buttonLabel",
                "'" + f.uid + "' has no button text in this market");
    }

    // Reasons the rules show must be labels of the document.
    for (const RuleNode& rule : content.rules) {
        const std::string& reason = rule.result.reasonId;
        // Dropped rules and rules without a reason have nothing to show. The lookup relies on the
        // label set being complete, so this loop must stay below the walks that fill it.
        if (rule.dropped || reason.empty() || market.labels.contains(reason)) continue;
        report.Add(Level::Error, "market-reason-missing", rule.file + ".json", rule.file + ".json", "$.Result.reasonId",
                   "reason '" + reason + "' is no label of this market's document; the panel would show the id", m);
    }

    // The host's defaults, as the data manager collects them.
    if (const auto& d = configurator.defaults) {
        // Both lists must be present, or the defaults stay empty even when a trim or colour is
        // given. The order is trim, interior, wheels, color, accessories, packages: two
        // accessories and one package give seven entries.
        if (d->packages && d->accessories) {
            market.defaults = {d->trim, d->interior, d->wheels, d->color};
            market.defaults.insert(market.defaults.end(), d->accessories->begin(), d->accessories->end());
            market.defaults.insert(market.defaults.end(), d->packages->begin(), d->packages->end());
        }
    }
    // Empty ids keep their place in the list but are not looked up.
    for (const std::string& id : market.defaults)
        if (!id.empty() && !content.Feature(id))
            add(Level::Warning, "market-unknown-default", id, "/content/configurator/defaults",
                "default '" + id + "' names no loaded feature; the configurator skips it");
    return market;
}

}  // namespace Talvex::Check
