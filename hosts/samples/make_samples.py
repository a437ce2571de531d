#!/usr/bin/env python3
"""Writes the host's sample data documents (data-<locale>.json) from the tables below.

One table row per feature and per UI text keeps the four markets consistent: the same ids,
the same rules, prices per market. Run from anywhere; the files land beside this script.
"""
import json
import pathlib

LOCALES = ["nb-NO", "da-DK", "sv-SE", "en-US"]
CDN = "https://cdn.talvex.example/configurator"
SITE = {"nb-NO": "https://www.talvex.example/no", "da-DK": "https://www.talvex.example/dk",
        "sv-SE": "https://www.talvex.example/se", "en-US": "https://www.talvex.example/us"}

# ---------------------------------------------------------------- markets
SESSION = {
    "nb-NO": dict(username="ingrid.haugen", lastConnection=None, doShowTutorial=True, market="NO", flow="NORMAL",
                  hideMonthlyPrice="false", hideTotalPrice="false", showMonthlyPaymentAsLink=False,
                  studioColor="#E6E8EB", themeId="light-theme"),
    "da-DK": dict(username="mads.kjaergaard", lastConnection="2024-11-02T18:45:00+01:00", doShowTutorial=False,
                  market="DK", flow="ORDER", hideMonthlyPrice="false", hideTotalPrice="false",
                  showMonthlyPaymentAsLink=True, studioColor="#E6E8EB", themeId="light-theme"),
    "sv-SE": dict(username="elin.lindqvist", lastConnection="2025-01-14T09:12:30Z", doShowTutorial=False,
                  market="SE", flow="NORMAL", hideMonthlyPrice="false", hideTotalPrice="false",
                  showMonthlyPaymentAsLink=False, studioColor="#1F2328", themeId="dark-theme"),
    "en-US": dict(username="jordan.miller", lastConnection="2025-02-03T16:20:00-08:00", doShowTutorial=False,
                  market="US", flow="NORMAL", hideMonthlyPrice="true", hideTotalPrice="false",
                  showMonthlyPaymentAsLink=False, studioColor="#E6E8EB", themeId="light-theme"),
}

DEFAULTS = {
    "nb-NO": dict(trim="trim-t1", interior="interior-eco-leather", wheels="wheels-w3", color="color-c04",
                  packages=["package-winter"], accessories=[]),
    "da-DK": dict(trim="trim-t3", interior="interior-eco-fabric", wheels="wheels-w2", color="color-c02",
                  packages=[], accessories=["acc-floor-mat-set"]),
    "sv-SE": dict(trim="trim-t3", interior="interior-eco-fabric", wheels="wheels-w1", color="color-c01",
                  packages=[], accessories=[]),
    "en-US": dict(trim="trim-t4", interior="interior-eco-i1", wheels="wheels-w4", color="color-c04",
                  packages=["package-p1"], accessories=["acc-charger-us"]),
}

# Market flags per feature: hidden offers, the order flow's fixed trim, the US charger in the box.
HIDDEN = {
    "nb-NO": {"acc-charger-us", "acc-tow-hitch-receiver"},
    "da-DK": {"acc-charger-us", "acc-tow-hitch-receiver", "acc-pp-74k-wall-no", "acc-pp-11k-wall-no"},
    "sv-SE": {"acc-charger-us", "acc-tow-hitch-receiver", "acc-pp-74k-wall-no", "acc-pp-11k-wall-no"},
    "en-US": {"acc-charger-eu", "acc-pub-charger-eu", "acc-pub-charger-eu-acc", "acc-v2v-charger-eu", "acc-tow-eu",
              "acc-pp-74k-wall-no", "acc-pp-11k-wall-no", "acc-snow-chains"},
}
PRESELECTED = {"da-DK": {"trim-t3"}}
LOCKED = {"en-US": {"acc-charger-us"}}


def market_price(nok, locale):
    """A believable list price in the market's currency from the Norwegian one."""
    if nok == 0:
        return 0
    if locale == "nb-NO":
        return nok
    if locale == "da-DK":
        return max(round(nok * 0.66 / 100) * 100 - 10, 90) if nok >= 1000 else round(nok * 0.66 / 10) * 10 - 1
    if locale == "sv-SE":
        return max(round(nok * 1.02 / 100) * 100 - 10, 90) if nok >= 1000 else round(nok * 1.02 / 10) * 10 - 1
    return max(round(nok / 10.6 / 50) * 50, 50) if nok >= 2000 else max(round(nok / 10.6 / 5) * 5, 5)


TRIM_PRICES = {  # set by the market, not derived
    "trim-t2": {"nb-NO": 449900, "da-DK": 319990, "sv-SE": 489900, "en-US": 41990},
    "trim-t3": {"nb-NO": 509900, "da-DK": 359990, "sv-SE": 549900, "en-US": 46990},
    "trim-t1": {"nb-NO": 559900, "da-DK": 394990, "sv-SE": 599900, "en-US": 50990},
    "trim-t4": {"nb-NO": 629900, "da-DK": 449990, "sv-SE": 679900, "en-US": 57990},
}

# ---------------------------------------------------------------- features
# (uid, NOK price, [(rule uid, NOK price)], names per locale)
N = lambda nb, da, sv, en: {"nb-NO": nb, "da-DK": da, "sv-SE": sv, "en-US": en}

TRIMS = [
    ("trim-t2", "Standard Range", N("Standard Range", "Standard Range", "Standard Range", "Standard Range"),
     ("455 km", "6,1 s", "201 km/t", "455 km", "6,1 s", "201 km/t", "455 km", "6,1 s", "201 km/h", "283 mi", "5.8 s", "125 mph")),
    ("trim-t3", "Long Range", N("Long Range", "Long Range", "Long Range", "Long Range"),
     ("602 km", "5,9 s", "201 km/t", "602 km", "5,9 s", "201 km/t", "602 km", "5,9 s", "201 km/h", "374 mi", "5.6 s", "125 mph")),
    ("trim-t1", "Long Range Dual Motor", N("Long Range Dual Motor", "Long Range Dual Motor", "Long Range Dual Motor",
                                           "Long Range Dual Motor"),
     ("560 km", "4,4 s", "217 km/t", "560 km", "4,4 s", "217 km/t", "560 km", "4,4 s", "217 km/h", "348 mi", "4.2 s", "135 mph")),
    ("trim-t4", "Performance", N("Long Range Dual Motor Performance", "Long Range Dual Motor Performance",
                                 "Long Range Dual Motor Performance", "Long Range Dual Motor Performance"),
     ("528 km", "3,5 s", "250 km/t", "528 km", "3,5 s", "250 km/t", "528 km", "3,5 s", "250 km/h", "328 mi", "3.3 s", "155 mph")),
]
TRIM_TEXT = {
    "trim-t2": N("Enkeltmotor med bakhjulsdrift og et batteri som rekker til hverdagen og vel så det.",
                 "Enkelt motor med baghjulstræk og et batteri, der rækker til hverdagen og lidt til.",
                 "En motor med bakhjulsdrift och ett batteri som räcker till vardagen och lite till.",
                 "Single motor, rear-wheel drive and a battery sized for every day and then some."),
    "trim-t3": N("Størst batteri og lengst rekkevidde, for deg som kjører langt.",
                 "Største batteri og længste rækkevidde til dig, der kører langt.",
                 "Största batteriet och längst räckvidd, för dig som kör långt.",
                 "The biggest battery and the longest range, for those who drive far."),
    "trim-t1": N("To motorer og firehjulsdrift gir grep på glatt vinterføre.",
                 "To motorer og firehjulstræk giver greb på glat vinterføre.",
                 "Två motorer och fyrhjulsdrift ger grepp på hala vintervägar.",
                 "Two motors and all-wheel drive for grip on slippery winter roads."),
    "trim-t4": N("Vår raskeste modell, med 20\" Performance-felger, sportsseter og senket understell.",
                 "Vores hurtigste model med 20\" Performance-fælge, sportssæder og sænket undervogn.",
                 "Vår snabbaste modell, med 20\" Performance-fälgar, sportstolar och sänkt chassi.",
                 "Our quickest model, with 20\" Performance wheels, sport seats and lowered suspension."),
}
TRIM_ROWS = N(("Rekkevidde (WLTP)", "0–100 km/t", "Toppfart"), ("Rækkevidde (WLTP)", "0–100 km/t", "Tophastighed"),
              ("Räckvidd (WLTP)", "0–100 km/h", "Toppfart"), ("Range (EPA est.)", "0–60 mph", "Top speed"))
RANGE_NOTE = N("Beregnet etter WLTP. Faktisk rekkevidde avhenger av kjørestil, temperatur og utstyr.",
               "Beregnet efter WLTP. Den faktiske rækkevidde afhænger af kørestil, temperatur og udstyr.",
               "Beräknad enligt WLTP. Verklig räckvidd beror på körsätt, temperatur och utrustning.",
               "EPA-estimated. Actual range varies with driving, weather and equipment.")

COLORS = [  # uid, NOK, rules, names
    ("color-c01", 0, [], N("Polarhvit", "Polarhvid", "Polarvit", "Polar White")),
    ("color-c02", 12900, [], N("Grafittgrå metallic", "Grafitgrå metallic", "Grafitgrå metallic", "Graphite Grey Metallic")),
    ("color-c03", 12900, [], N("Midnattsvart metallic", "Midnatssort metallic", "Midnattssvart metallic", "Midnight Black Metallic")),
    ("color-c04", 0, [], N("Fjordblå metallic", "Fjordblå metallic", "Fjordblå metallic", "Fjord Blue Metallic")),
    ("color-c05", 12900, [], N("Sølvtåke metallic", "Sølvtåge metallic", "Silverdis metallic", "Silver Mist Metallic")),
    ("color-c06", 16900, [], N("Dyprød metallic", "Dybrød metallic", "Djupröd metallic", "Deep Red Metallic")),
    ("color-c07", 12900, [], N("Skoggrønn metallic", "Skovgrøn metallic", "Skogsgrön metallic", "Forest Green Metallic")),
    ("color-c08", 0, [], N("Sandbeige", "Sandbeige", "Sandbeige", "Sand Beige")),
    ("color-c09", 0, [], N("Steingrå", "Stengrå", "Stengrå", "Stone Grey")),
    ("color-c10", 24900, [("trim-t4", 0)], N("Nordlysfiolett", "Nordlysviolet", "Norrskensviolett", "Aurora Violet")),
    ("color-c11", 16900, [], N("Kobber metallic", "Kobber metallic", "Koppar metallic", "Copper Metallic")),
    ("color-c12", 9900, [], N("Isblå", "Isblå", "Isblå", "Ice Blue")),
    ("color-c13", 34900, [("trim-t4", 19900)], N("Matt titan", "Mat titan", "Matt titan", "Matte Titanium")),
    ("color-c14", 24900, [("trim-t4", 0), ("trim-t1", 14900)], N("Solgul", "Solgul", "Solgul", "Solar Yellow")),
]

WHEELS = [
    ("wheels-w1", 0, [], N("19\" Aero-felger", "19\" Aero-fælge", "19\" Aerofälgar", "19\" Aero Wheels"), 19),
    ("wheels-w2", 9900, [], N("19\" Sport-felger", "19\" Sport-fælge", "19\" Sportfälgar", "19\" Sport Wheels"), 19),
    ("wheels-w2-black", 12900, [], N("19\" Sport-felger, sort", "19\" Sport-fælge, sort", "19\" Sportfälgar, svart",
                                     "19\" Sport Wheels, Black"), 19),
    ("wheels-w3", 19900, [("trim-t1", 9900)], N("20\" Turbin-felger", "20\" Turbine-fælge", "20\" Turbinfälgar",
                                                "20\" Turbine Wheels"), 20),
    ("wheels-w3-black", 22900, [("trim-t1", 12900)], N("20\" Turbin-felger, sort", "20\" Turbine-fælge, sort",
                                                       "20\" Turbinfälgar, svart", "20\" Turbine Wheels, Black"), 20),
    ("wheels-w4", 0, [], N("20\" Performance-felger", "20\" Performance-fælge", "20\" Performancefälgar",
                           "20\" Performance Wheels"), 20),
]
WHEEL_ROWS = N(("Dimensjon", "Dekk"), ("Dimension", "Dæk"), ("Dimension", "Däck"), ("Size", "Tires"))
TIRES = {19: "255/45 R19", 20: "255/40 R20"}

INTERIORS = [
    ("interior-eco-fabric", 0, [], N("Resirkulert tekstil", "Genanvendt tekstil", "Återvunnen textil", "Recycled Textile"),
     N("Slitesterk tekstil laget av resirkulerte PET-flasker.", "Slidstærkt tekstil lavet af genanvendte PET-flasker.",
       "Slitstark textil tillverkad av återvunna PET-flaskor.", "Hard-wearing textile made from recycled PET bottles.")),
    ("interior-eco-leather", 19900, [("trim-t1", 9900)], N("Vegansk skinn", "Vegansk læder", "Veganskt läder", "Vegan Leather"),
     N("Mykt, dyrefritt skinn med kontrastsøm.", "Blødt, dyrefrit læder med kontrastsyning.",
       "Mjukt, djurfritt läder med kontrastsöm.", "Soft, animal-free leather with contrast stitching.")),
    ("interior-eco-suede", 24900, [("package-premium-t3", 14900)], N("Mikrosemsket", "Mikroruskind", "Mikromocka", "Microsuede"),
     N("Semsket overflate på seter og dørsider, laget av resirkulert polyester.",
       "Ruskindsoverflade på sæder og dørsider, lavet af genanvendt polyester.",
       "Mockaliknande yta på stolar och dörrsidor, tillverkad av återvunnen polyester.",
       "Suede-like seats and door panels made from recycled polyester.")),
    ("interior-eco-i1", 0, [], N("Performance-interiør", "Performance-interiør", "Performance-interiör", "Performance Interior"),
     N("Sportsseter med ekstra sidestøtte og detaljer i karbonfiber.",
       "Sportssæder med ekstra sidestøtte og detaljer i kulfiber.",
       "Sportstolar med extra sidostöd och detaljer i kolfiber.",
       "Sport seats with extra side bolsters and carbon-fiber trim.")),
]

# Packages: uid, NOK, rules, name, (sub name, sub2 name)
PACKAGES = [
    ("package-p1", 39900, [], N("Førerassistentpakke", "Førerassistancepakke", "Förarassistanspaket", "Pilot Assistance Package"),
     (N("Adaptiv cruisekontroll", "Adaptiv fartpilot", "Adaptiv farthållare", "Adaptive Cruise Control"),
      N("Filholdeassistent", "Vognbaneassistent", "Filhållningsassistent", "Lane Keeping Assist"))),
    ("package-premium-t2", 59900, [], N("Premiumpakke", "Premiumpakke", "Premiumpaket", "Premium Package"),
     (N("Panoramaglasstak", "Panoramaglastag", "Panoramaglastak", "Panoramic Glass Roof"),
      N("Premium lydanlegg", "Premium lydanlæg", "Premiumljudsystem", "Premium Sound System"))),
    ("package-premium-t3", 54900, [], N("Premiumpakke", "Premiumpakke", "Premiumpaket", "Premium Package"),
     (N("Panoramaglasstak", "Panoramaglastag", "Panoramaglastak", "Panoramic Glass Roof"),
      N("Premium lydanlegg", "Premium lydanlæg", "Premiumljudsystem", "Premium Sound System"))),
    ("package-t1-t2", 19900, [], N("Komfortpakke", "Komfortpakke", "Komfortpaket", "Comfort Package"),
     (N("Oppvarmet ratt", "Opvarmet rat", "Uppvärmd ratt", "Heated Steering Wheel"),
      N("Ventilerte forseter", "Ventilerede forsæder", "Ventilerade framstolar", "Ventilated Front Seats"))),
    ("package-t1-t3", 17900, [], N("Komfortpakke", "Komfortpakke", "Komfortpaket", "Comfort Package"),
     (N("Oppvarmet ratt", "Opvarmet rat", "Uppvärmd ratt", "Heated Steering Wheel"),
      N("Ventilerte forseter", "Ventilerede forsæder", "Ventilerade framstolar", "Ventilated Front Seats"))),
    ("package-t2-t2", 29900, [], N("Teknologipakke", "Teknologipakke", "Teknikpaket", "Technology Package"),
     (N("Head-up-display", "Head-up-display", "Head-up-display", "Head-Up Display"),
      N("360°-kamera", "360°-kamera", "360°-kamera", "360° Camera"))),
    ("package-t2-t3", 24900, [], N("Teknologipakke", "Teknologipakke", "Teknikpaket", "Technology Package"),
     (N("Head-up-display", "Head-up-display", "Head-up-display", "Head-Up Display"),
      N("360°-kamera", "360°-kamera", "360°-kamera", "360° Camera"))),
    ("package-winter", 14900, [("trim-t4", 9900)], N("Vinterpakke", "Vinterpakke", "Vinterpaket", "Winter Package"),
     (N("Oppvarmede bakseter", "Opvarmede bagsæder", "Uppvärmda baksäten", "Heated Rear Seats"),
      N("Oppvarmet frontrute", "Opvarmet forrude", "Uppvärmd vindruta", "Heated Windshield"))),
]
PACKAGE_TEXT = {
    "package-p1": N("Holder avstand og kjørefelt på motorveien, så langturen blir mindre slitsom.",
                    "Holder afstand og vognbane på motorvejen, så den lange tur bliver mindre trættende.",
                    "Håller avstånd och fil på motorvägen, så att långresan blir mindre tröttsam.",
                    "Keeps distance and lane on the highway, so long drives are less tiring."),
    "package-premium-t2": N("Mer lys og bedre lyd i Standard Range.", "Mere lys og bedre lyd i Standard Range.",
                            "Mer ljus och bättre ljud i Standard Range.", "More light and better sound for Standard Range."),
    "package-premium-t3": N("Mer lys og bedre lyd i Long Range.", "Mere lys og bedre lyd i Long Range.",
                            "Mer ljus och bättre ljud i Long Range.", "More light and better sound for Long Range."),
    "package-t1-t2": N("Varme hender om vinteren og kjølig rygg om sommeren.", "Varme hænder om vinteren og kølig ryg om sommeren.",
                       "Varma händer på vintern och sval rygg på sommaren.", "Warm hands in winter, a cool back in summer."),
    "package-t1-t3": N("Varme hender om vinteren og kjølig rygg om sommeren.", "Varme hænder om vinteren og kølig ryg om sommeren.",
                       "Varma händer på vintern och sval rygg på sommaren.", "Warm hands in winter, a cool back in summer."),
    "package-t2-t2": N("Fart og navigasjon i synsfeltet, og full oversikt når du parkerer.",
                       "Fart og navigation i synsfeltet og fuldt overblik, når du parkerer.",
                       "Hastighet och navigering i synfältet, och full överblick när du parkerar.",
                       "Speed and directions in your line of sight, and a full view when parking."),
    "package-t2-t3": N("Fart og navigasjon i synsfeltet, og full oversikt når du parkerer.",
                       "Fart og navigation i synsfeltet og fuldt overblik, når du parkerer.",
                       "Hastighet och navigering i synfältet, och full överblick när du parkerar.",
                       "Speed and directions in your line of sight, and a full view when parking."),
    "package-winter": N("Klar sikt og varme seter, også på de kaldeste morgenene.",
                        "Klart udsyn og varme sæder, også på de koldeste morgener.",
                        "Klar sikt och varma säten, även de kallaste morgnarna.",
                        "Clear views and warm seats, even on the coldest mornings."),
}
NO_PACKAGE = N("Ingen pakke", "Ingen pakke", "Inget paket", "No package")
INCLUDED = N("Inkludert i pakken", "Inkluderet i pakken", "Ingår i paketet", "Included in the package")

ACCESSORIES = [  # uid, NOK, rules, names
    ("acc-basket", 4990, [], N("Takkurv", "Tagkurv", "Takkorg", "Roof Basket")),
    ("acc-carrier-two-bikes", 7490, [], N("Sykkelholder for to sykler", "Cykelholder til to cykler",
                                          "Cykelhållare för två cyklar", "Two-Bike Carrier")),
    ("acc-carrier-four-bikes", 11990, [], N("Sykkelholder for fire sykler", "Cykelholder til fire cykler",
                                            "Cykelhållare för fyra cyklar", "Four-Bike Carrier")),
    ("acc-crossbar", 4490, [], N("Takstativ", "Tagbøjler", "Lasthållare", "Roof Crossbars")),
    ("acc-roofbox", 8990, [], N("Takboks", "Tagboks", "Takbox", "Roof Box")),
    ("acc-floor-ski-carrier", 3490, [], N("Skiholder", "Skiholder", "Skidhållare", "Ski Carrier")),
    ("acc-cover", 3990, [], N("Bilpresenning", "Bilovertræk", "Bilskydd", "Car Cover")),
    ("acc-cargo-cover", 2290, [], N("Bagasjeromstrekk", "Bagagerumsafdækning", "Insynsskydd för bagageutrymme", "Cargo Cover")),
    ("acc-cargo-cover-acc", 490, [], N("Holder for bagasjeromstrekk", "Holder til bagagerumsafdækning",
                                       "Hållare för insynsskydd", "Cargo Cover Holder")),
    ("acc-floor-mat-set", 1990, [("package-premium-t3", 0)], N("Tekstilmatter", "Tekstilmåtter", "Textilmattor",
                                                                "Textile Floor Mats")),
    ("acc-floor-mat-rubber", 1590, [], N("Gummimatter", "Gummimåtter", "Gummimattor", "All-Weather Floor Mats")),
    ("acc-cargo-rubber-prot", 1290, [], N("Gummimatte for bagasjerommet", "Gummimåtte til bagagerummet",
                                          "Gummimatta för bagageutrymmet", "Cargo Liner")),
    ("acc-fold-cargo-floor", 3490, [], N("Sammenleggbart lastegulv", "Sammenfoldeligt lastgulv", "Fällbart lastgolv",
                                         "Folding Cargo Floor")),
    ("acc-fold-cargo-floor-acc", 690, [], N("Monteringssett for lastegulv", "Monteringssæt til lastgulv",
                                            "Monteringssats för lastgolv", "Cargo Floor Mounting Kit")),
    ("acc-active-bag", 1490, [], N("Aktivbag", "Aktivtaske", "Aktivväska", "Active Bag")),
    ("acc-key-fob", 990, [], N("Nøkkelbrikke", "Nøglebrik", "Nyckelbricka", "Key Fob")),
    ("acc-key-fob-acc", 290, [], N("Deksel til nøkkelbrikke", "Cover til nøglebrik", "Skal för nyckelbricka", "Key Fob Cover")),
    ("acc-rear-ent-mount", 1790, [], N("Nettbrettholder bak", "Tabletholder bagi", "Surfplattehållare bak", "Rear Tablet Mount")),
    ("acc-safety-kit", 790, [], N("Sikkerhetssett", "Sikkerhedssæt", "Säkerhetskit", "Safety Kit")),
    ("acc-snow-chains", 2990, [], N("Snøkjetting", "Snekæder", "Snökedjor", "Snow Chains")),
    ("acc-wheel-locks", 690, [], N("Felglåser", "Fælglåse", "Fälglås", "Wheel Locks")),
    ("acc-winter-wheel-normal", 24900, [("package-winter", 19900)], N("Vinterhjul 19\"", "Vinterhjul 19\"",
                                                                       "Vinterhjul 19\"", "19\" Winter Wheels")),
    ("acc-winter-wheel-t4", 34900, [("package-winter", 29900)], N("Vinterhjul 20\" Performance", "Vinterhjul 20\" Performance",
                                                                   "Vinterhjul 20\" Performance", "20\" Performance Winter Wheels")),
    ("acc-tow-eu", 12900, [], N("Hengerfeste", "Anhængertræk", "Dragkrok", "Tow Bar")),
    ("acc-tow-hitch-receiver", 11900, [], N("Hengerfeste med mottakerrør", "Anhængertræk med modtager",
                                            "Dragkrok med mottagarrör", "Tow Hitch Receiver")),
    ("acc-tow-hitch-global", 13900, [], N("Universelt hengerfeste", "Universelt anhængertræk", "Universell dragkrok",
                                          "Universal Tow Hitch")),
    ("acc-charger-eu", 5490, [], N("Mobil lader (Type 2)", "Mobil lader (Type 2)", "Mobil laddare (Typ 2)",
                                   "Mobile Charger (Type 2)")),
    ("acc-charger-us", 4990, [], N("Mobil lader (NEMA 14-50)", "Mobil lader (NEMA 14-50)", "Mobil laddare (NEMA 14-50)",
                                   "Mobile Connector (NEMA 14-50)")),
    ("acc-pub-charger-eu", 2490, [], N("Ladekabel for offentlig lading", "Ladekabel til offentlig ladning",
                                       "Laddkabel för publik laddning", "Public Charging Cable")),
    ("acc-pub-charger-eu-acc", 490, [], N("Oppbevaringsveske for ladekabel", "Opbevaringstaske til ladekabel",
                                          "Förvaringsväska för laddkabel", "Charging Cable Bag")),
    ("acc-v2v-charger-eu", 2990, [], N("V2L-adapter", "V2L-adapter", "V2L-adapter", "Vehicle-to-Load Adapter")),
    ("acc-pp-74k-wall-no", 12990, [], N("Ladeboks 7,4 kW", "Ladeboks 7,4 kW", "Laddbox 7,4 kW", "Wall Charger 7.4 kW")),
    ("acc-pp-11k-wall-no", 15990, [], N("Ladeboks 11 kW", "Ladeboks 11 kW", "Laddbox 11 kW", "Wall Charger 11 kW")),
]

CHOOSE = N("Velg", "Vælg", "Välj", "Select")
ADD = N("Legg til", "Tilføj", "Lägg till", "Add")
READ_MORE = N("Les mer", "Læs mere", "Läs mer", "Learn more")

# ---------------------------------------------------------------- UI texts
UI = {
    "ruleReasons": [
        ("rule-reason-trim-t4-only", N("Kun tilgjengelig for Long Range Dual Motor Performance.",
                                       "Kun tilgængelig til Long Range Dual Motor Performance.",
                                       "Endast tillgänglig för Long Range Dual Motor Performance.",
                                       "Only available with Long Range Dual Motor Performance.")),
        ("rule-reason-trim-t2-only", N("Kun tilgjengelig for Standard Range.", "Kun tilgængelig til Standard Range.",
                                       "Endast tillgänglig för Standard Range.", "Only available with Standard Range.")),
        ("rule-reason-trim-t3-only", N("Kun tilgjengelig for Long Range.", "Kun tilgængelig til Long Range.",
                                       "Endast tillgänglig för Long Range.", "Only available with Long Range.")),
        ("rule-reason-dual-motor-only", N("Kun tilgjengelig for modellene med to motorer.",
                                          "Kun tilgængelig til modellerne med to motorer.",
                                          "Endast tillgänglig för modellerna med två motorer.",
                                          "Only available with the dual motor models.")),
        ("rule-reason-crossbar-required", N("Krever takstativ. Legg til takstativ først.",
                                            "Kræver tagbøjler. Tilføj tagbøjler først.",
                                            "Kräver lasthållare. Lägg till lasthållare först.",
                                            "Requires roof crossbars. Add the crossbars first.")),
        ("rule-reason-included-in-package", N("Inkludert i en valgt pakke.", "Inkluderet i en valgt pakke.",
                                              "Ingår i ett valt paket.", "Included in a selected package.")),
        ("rule-reason-not-with-20-inch", N("Passer ikke til 20\" felger.", "Passer ikke til 20\" fælge.",
                                           "Passar inte till 20\" fälgar.", "Does not fit 20\" wheels.")),
    ],
    "prompts": [
        ("prompt-main-first-connection-desktop", N("Velkommen! Klikk på Konfigurer for å sette sammen din bil.",
                                                   "Velkommen! Klik på Konfigurer for at sammensætte din bil.",
                                                   "Välkommen! Klicka på Konfigurera för att bygga din bil.",
                                                   "Welcome! Click Configure to build your car.")),
        ("prompt-main-first-connection-touch", N("Velkommen! Trykk på Konfigurer for å sette sammen din bil.",
                                                 "Velkommen! Tryk på Konfigurer for at sammensætte din bil.",
                                                 "Välkommen! Tryck på Konfigurera för att bygga din bil.",
                                                 "Welcome! Tap Configure to build your car.")),
        ("prompt-main-further-connections", N("Velkommen tilbake! Fortsett der du slapp.",
                                              "Velkommen tilbage! Fortsæt, hvor du slap.",
                                              "Välkommen tillbaka! Fortsätt där du slutade.",
                                              "Welcome back! Pick up where you left off.")),
        ("prompt-main-end-tutorial", N("Nå er du klar. God fornøyelse!", "Nu er du klar. God fornøjelse!",
                                       "Nu är du redo. Mycket nöje!", "You're all set. Enjoy!")),
        ("prompt-main", N("Dra for å se bilen fra alle kanter.", "Træk for at se bilen fra alle sider.",
                          "Dra för att se bilen från alla håll.", "Drag to see the car from every side.")),
        ("prompt-config-trim", N("Velg utstyrsnivå", "Vælg udstyrsniveau", "Välj utrustningsnivå", "Choose your trim")),
        ("prompt-config-color", N("Velg farge", "Vælg farve", "Välj färg", "Choose a paint color")),
        ("prompt-config-wheels", N("Velg felger", "Vælg fælge", "Välj fälgar", "Choose your wheels")),
        ("prompt-config-interior", N("Velg interiør", "Vælg interiør", "Välj interiör", "Choose your interior")),
        ("prompt-config-packages", N("Legg til pakker", "Tilføj pakker", "Lägg till paket", "Add packages")),
        ("prompt-config-accessories", N("Legg til tilbehør", "Tilføj tilbehør", "Lägg till tillbehör", "Add accessories")),
        ("prompt-monthly-price-link", N("Se finansieringstilbud", "Se finansieringstilbud", "Se finansieringserbjudande",
                                        "See financing offers")),
        ("prompt-global-disclaimer", N("Prisene er veiledende og inkluderer mva. og engangsavgift. Levering kommer i tillegg.",
                                       "Priserne er vejledende og inkluderer moms og registreringsafgift. Levering kommer oveni.",
                                       "Priserna är rekommenderade och inkluderar moms. Leverans tillkommer.",
                                       "Prices are MSRP and exclude tax, title, registration and destination fees.")),
        ("label-charge-disclaimer", N("Ladekabel følger ikke med. Legg til en lader under Tilbehør.",
                                      "Ladekabel medfølger ikke. Tilføj en lader under Tilbehør.",
                                      "Laddkabel ingår inte. Lägg till en laddare under Tillbehör.",
                                      "No charging cable included. Add a charger under Accessories.")),
    ],
    "reset": [
        ("label-button-reset", N("Tilbakestill", "Nulstil", "Återställ", "Reset")),
        ("label-button-reset-long", N("Tilbakestill konfigurasjonen", "Nulstil konfigurationen", "Återställ konfigurationen",
                                      "Reset configuration")),
        ("reset-title", N("Vil du starte på nytt?", "Vil du starte forfra?", "Vill du börja om?", "Start over?")),
        ("reset-prompt", N("Alle valgene dine går tapt, og bilen settes tilbake til standardutførelsen.",
                           "Alle dine valg går tabt, og bilen sættes tilbage til standardudførelsen.",
                           "Alla dina val försvinner och bilen återställs till standardutförandet.",
                           "All your choices will be lost and the car returns to its standard build.")),
    ],
    "tutorial": [
        ("tutorial-welcome", N("Slik bruker du konfiguratoren", "Sådan bruger du konfiguratoren", "Så här använder du konfiguratorn",
                               "How to use the configurator")),
        ("tutorial-rotate-desktop", N("Klikk og dra for å rotere bilen.", "Klik og træk for at dreje bilen.",
                                      "Klicka och dra för att rotera bilen.", "Click and drag to rotate the car.")),
        ("tutorial-rotate-touch", N("Dra med én finger for å rotere bilen.", "Træk med én finger for at dreje bilen.",
                                    "Dra med ett finger för att rotera bilen.", "Drag with one finger to rotate the car.")),
        ("tutorial-zoom-desktop", N("Bruk musehjulet for å zoome inn og ut.", "Brug musehjulet til at zoome ind og ud.",
                                    "Använd mushjulet för att zooma in och ut.", "Use the mouse wheel to zoom in and out.")),
        ("tutorial-zoom-touch", N("Knip med to fingre for å zoome.", "Knib med to fingre for at zoome.",
                                  "Nyp med två fingrar för att zooma.", "Pinch with two fingers to zoom.")),
        ("tutorial-configure", N("Trykk på Konfigurer og start med utstyrsnivå.", "Tryk på Konfigurer og start med udstyrsniveau.",
                                 "Tryck på Konfigurera och börja med utrustningsnivå.", "Tap Configure and start with the trim.")),
        ("tutorial-skip", N("Hopp over", "Spring over", "Hoppa över", "Skip")),
        ("tutorial-next", N("Neste", "Næste", "Nästa", "Next")),
    ],
    "summary": [
        ("title-summary", N("Sammendrag", "Oversigt", "Sammanfattning", "Summary")),
        ("label-total-price", N("Totalpris", "Totalpris", "Totalpris", "Total price")),
        ("label-monthly-price", N("Månedspris", "Månedlig ydelse", "Månadskostnad", "Monthly payment")),
        ("label-payment-button", N("Gå til betaling", "Gå til betaling", "Gå till betalning", "Continue to payment")),
        ("label-reserve-button", N("Reserver nå", "Reservér nu", "Reservera nu", "Reserve now")),
        ("summary-trim", N("Utstyrsnivå", "Udstyrsniveau", "Utrustningsnivå", "Trim")),
        ("summary-color", N("Farge", "Farve", "Färg", "Paint")),
        ("summary-wheels", N("Felger", "Fælge", "Fälgar", "Wheels")),
        ("summary-interior", N("Interiør", "Interiør", "Interiör", "Interior")),
        ("summary-packages", N("Pakker", "Pakker", "Paket", "Packages")),
        ("summary-accessories", N("Tilbehør", "Tilbehør", "Tillbehör", "Accessories")),
    ],
    "splashscreen": [
        ("loading-text", N("Gjør bilen din klar …", "Gør din bil klar …", "Gör din bil redo …", "Getting your car ready…")),
        ("splash-title", N("Sett sammen din Talvex", "Sammensæt din Talvex", "Bygg din Talvex", "Build your Talvex")),
    ],
    "landscape": [
        ("landscape-hint", N("Snu telefonen for å se bilen i fullskjerm.", "Vend telefonen for at se bilen i fuld skærm.",
                             "Vänd telefonen för att se bilen i helskärm.", "Turn your phone to see the car full screen.")),
        ("landscape-back", N("Tilbake til konfiguratoren", "Tilbage til konfiguratoren", "Tillbaka till konfiguratorn",
                             "Back to the configurator")),
    ],
    "ar": [
        ("ar-link", N("Skann koden med mobilen for å se bilen i ditt eget rom.",
                      "Scan koden med din mobil for at se bilen i dit eget rum.",
                      "Skanna koden med mobilen för att se bilen i ditt eget rum.",
                      "Scan the code with your phone to see the car in your own space.")),
        ("ar-placement-helper", N("Beveg mobilen sakte til du finner en flat overflate.",
                                  "Bevæg mobilen langsomt, indtil du finder en plan overflade.",
                                  "Rör mobilen långsamt tills du hittar en plan yta.",
                                  "Move your phone slowly until it finds a flat surface.")),
        ("ar-mode-button", N("Se i AR", "Se i AR", "Visa i AR", "View in AR")),
    ],
    "cursors": [
        ("cursor-rotate", N("Dra for å rotere", "Træk for at dreje", "Dra för att rotera", "Drag to rotate")),
        ("cursor-close", N("Lukk", "Luk", "Stäng", "Close")),
        ("cursor-back", N("Tilbake", "Tilbage", "Tillbaka", "Back")),
        ("cursor-env-select", N("Bytt omgivelser", "Skift omgivelser", "Byt miljö", "Change scenery")),
    ],
    "environments": [
        ("env-studio", N("Studio", "Studie", "Studio", "Studio")),
        ("env-river", N("By", "By", "Stad", "City")),
        ("env-nature", N("Natur", "Natur", "Natur", "Nature")),
        ("env-studio-label", N("Studio", "Studie", "Studio", "Studio")),
        ("env-city-label", N("By", "By", "Stad", "City")),
        ("env-nature-label", N("Natur", "Natur", "Natur", "Nature")),
    ],
    "envSelection": [
        ("env-update-label", N("Bytt omgivelser", "Skift omgivelser", "Byt miljö", "Change scenery")),
        ("button-dropdown-label", N("Omgivelser", "Omgivelser", "Miljö", "Scenery")),
        ("env-day", N("Dag", "Dag", "Dag", "Day")),
        ("env-night", N("Natt", "Nat", "Natt", "Night")),
    ],
    "share": [
        ("button-share", N("Del", "Del", "Dela", "Share")),
        ("photo-share-prompt", N("Bildet er klart. Vil du dele det eller laste det ned?",
                                 "Billedet er klar. Vil du dele det eller downloade det?",
                                 "Bilden är klar. Vill du dela den eller ladda ner den?",
                                 "Your photo is ready. Share it or download it?")),
        ("share__social-download", N("Last ned", "Download", "Ladda ner", "Download")),
        ("share__social-mail", N("E-post", "E-mail", "E-post", "Email")),
        ("share__photo-mode", N("Ta et bilde", "Tag et billede", "Ta en bild", "Take a photo")),
    ],
    "photo": [
        ("photo-mode-landscape", N("Liggende 16:9", "Liggende 16:9", "Liggande 16:9", "Landscape 16:9")),
        ("photo-mode-portrait", N("Stående 9:16", "Stående 9:16", "Stående 9:16", "Portrait 9:16")),
        ("photo-mode-square", N("Kvadrat 1:1", "Kvadrat 1:1", "Kvadrat 1:1", "Square 1:1")),
        ("photo-title", N("Fotomodus", "Fototilstand", "Fotoläge", "Photo mode")),
    ],
    "views": [
        ("label-config-trim", N("Utstyrsnivå", "Udstyrsniveau", "Utrustningsnivå", "Trim")),
        ("label-config-color", N("Farge", "Farve", "Färg", "Paint")),
        ("label-config-wheels", N("Felger", "Fælge", "Fälgar", "Wheels")),
        ("label-config-interior", N("Interiør", "Interiør", "Interiör", "Interior")),
        ("label-config-packages", N("Pakker", "Pakker", "Paket", "Packages")),
        ("label-config-accessories", N("Tilbehør", "Tilbehør", "Tillbehör", "Accessories")),
        ("footer-button-configure", N("Konfigurer", "Konfigurer", "Konfigurera", "Configure")),
        ("label-requires", N("Krever", "Kræver", "Kräver", "Requires")),
        ("footer-button-share", N("Del", "Del", "Dela", "Share")),
        ("footer-button-reset", N("Tilbakestill", "Nulstil", "Återställ", "Reset")),
        ("footer-button-photo", N("Foto", "Foto", "Foto", "Photo")),
        ("footer-button-env", N("Omgivelser", "Omgivelser", "Miljö", "Scenery")),
        ("previous-step-button", N("Forrige", "Forrige", "Föregående", "Back")),
        ("label-display-version-button", N("Versjon", "Version", "Version", "Version")),
    ],
    "hotspots": [
        ("interaction-hotspot-screen", N("Se skjermen", "Se skærmen", "Se skärmen", "Explore the screen")),
        ("interaction-hotspot-trunk", N("Åpne bagasjerommet", "Åbn bagagerummet", "Öppna bagageutrymmet", "Open the trunk")),
        ("interaction-hotspot-charge-port", N("Ladeporten", "Ladeporten", "Laddporten", "Charge port")),
        ("interaction-hotspot-seats", N("Setene", "Sæderne", "Stolarna", "Seats")),
        ("interaction-hotspot-lights", N("Lysene", "Lygterne", "Belysningen", "Lights")),
        ("interaction-hotspot-close", N("Lukk", "Luk", "Stäng", "Close")),
    ],
    "toggleHotspots": [
        ("label-toggle-hotspots-button", N("Vis punkter", "Vis punkter", "Visa punkter", "Show hotspots")),
        ("label-toggle-hotspots-button-off", N("Skjul punkter", "Skjul punkter", "Dölj punkter", "Hide hotspots")),
    ],
}

INTERACTIONS = [
    ("interaction-screen", N("Skjerm", "Skærm", "Skärm", "Screen"),
     N("Sveip for å bla gjennom menyene på skjermen.", "Swipe for at bladre gennem skærmens menuer.",
       "Svep för att bläddra bland skärmens menyer.", "Swipe to browse the screen's menus.")),
    ("interaction-trunk", N("Bagasjerom", "Bagagerum", "Bagageutrymme", "Trunk"),
     N("Dra opp for å åpne bakluken.", "Træk op for at åbne bagklappen.", "Dra uppåt för att öppna bakluckan.",
       "Drag up to open the tailgate.")),
    ("interaction-charge-port", N("Lading", "Opladning", "Laddning", "Charging"),
     N("Trykk på lokket for å åpne ladeporten.", "Tryk på lågen for at åbne ladeporten.",
       "Tryck på luckan för att öppna laddporten.", "Tap the flap to open the charge port.")),
    ("interaction-seats", N("Seter", "Sæder", "Stolar", "Seats"),
     N("Dra for å felle baksetet.", "Træk for at folde bagsædet ned.", "Dra för att fälla baksätet.",
       "Drag to fold the rear seat.")),
]

# Rich content blocks: element lists per locale, built from small helpers.
def h1(v): return {"type": "h1", "value": v}
def h2(v): return {"type": "h2", "value": v}
def p(v): return {"type": "p", "value": v}
def small(v): return {"type": "small", "value": v}
def img(name): return {"type": "img", "src": f"{CDN}/content/{name}.jpg"}
def btn(label, href): return {"type": "btn", "label": label, "href": href}
def details(rows): return {"type": "details", "value": [dict(title=t, content=c, moreInfos=m) for t, c, m in rows]}


def contents(loc):
    site = SITE[loc]
    blocks = []
    for uid, short, names, specs in TRIMS:
        i = {"nb-NO": 0, "da-DK": 3, "sv-SE": 6, "en-US": 9}[loc]
        rows = [(TRIM_ROWS[loc][k], specs[i + k], RANGE_NOTE[loc] if k == 0 else "") for k in range(3)]
        blocks.append({"contentId": f"content-{uid}", "elements": [
            h1(names[loc]), p(TRIM_TEXT[uid][loc]), img(uid), details(rows),
            btn(READ_MORE[loc], f"{site}/models/e/{short.lower().replace(' ', '-')}")]})
    charge_rows = {
        "nb-NO": [("Hurtiglading 10–80 %", "ca. 27 min", "Ved 250 kW lader og batteritemperatur over 20 °C."),
                  ("Ladeboks 11 kW, 0–100 %", "ca. 7 t 45 min", "")],
        "da-DK": [("Lynladning 10–80 %", "ca. 27 min", "Ved 250 kW lader og batteritemperatur over 20 °C."),
                  ("Ladeboks 11 kW, 0–100 %", "ca. 7 t 45 min", "")],
        "sv-SE": [("Snabbladdning 10–80 %", "ca 27 min", "Med 250 kW laddare och batteritemperatur över 20 °C."),
                  ("Laddbox 11 kW, 0–100 %", "ca 7 h 45 min", "")],
        "en-US": [("DC fast charging 10–80%", "about 27 min", "On a 250 kW charger with the battery above 68 °F."),
                  ("Level 2, 11 kW, 0–100%", "about 7 h 45 min", "")],
    }[loc]
    texts = {
        "nb-NO": ("Lading hjemme og på veien", "Lad over natten hjemme, og fyll på på under en halvtime underveis.",
                  "Ladetider er veiledende.", "Finn ladestasjoner"),
        "da-DK": ("Opladning hjemme og på farten", "Lad op om natten derhjemme, og fyld op på under en halv time undervejs.",
                  "Ladetider er vejledende.", "Find ladestandere"),
        "sv-SE": ("Laddning hemma och på vägen", "Ladda över natten hemma och fyll på på under en halvtimme längs vägen.",
                  "Laddtiderna är ungefärliga.", "Hitta laddstationer"),
        "en-US": ("Charging at home and on the road", "Charge overnight at home and top up in under half an hour on the road.",
                  "Charging times are estimates.", "Find chargers"),
    }[loc]
    blocks.append({"contentId": "content-charging", "elements": [
        h2(texts[0]), p(texts[1]), img("charging"), details(charge_rows), small(texts[2]),
        btn(texts[3], f"{site}/charging")]})
    for uid, _, _, names, subs in PACKAGES:
        if uid not in ("package-p1", "package-winter"):
            continue
        blocks.append({"contentId": f"content-{uid}", "elements": [
            h1(names[loc]), p(PACKAGE_TEXT[uid][loc]), img(uid),
            details([(subs[0][loc], INCLUDED[loc], ""), (subs[1][loc], INCLUDED[loc], "")])]})
    hotspots = {
        "screen": N(("Alt på én skjerm", "15,4\" berøringsskjerm med navigasjon, musikk og klimastyring.", "Trådløs oppdatering av programvaren."),
                    ("Alt på én skærm", "15,4\" touchskærm med navigation, musik og klimastyring.", "Trådløs opdatering af softwaren."),
                    ("Allt på en skärm", "15,4\" pekskärm med navigering, musik och klimatstyrning.", "Trådlösa programuppdateringar."),
                    ("Everything on one screen", "15.4\" touchscreen for navigation, music and climate.", "Over-the-air software updates.")),
        "trunk": N(("Plass til hele familien", "Bagasjerom på 561 liter, og 1 760 liter med baksetet felt.", "Frunk på 88 liter under panseret."),
                   ("Plads til hele familien", "Bagagerum på 561 liter og 1.760 liter med bagsædet foldet ned.", "Frunk på 88 liter under motorhjelmen."),
                   ("Plats för hela familjen", "Bagageutrymme på 561 liter, och 1 760 liter med baksätet fällt.", "Frunk på 88 liter under huven."),
                   ("Room for everyone", "19.8 cu ft of cargo space, 62.2 cu ft with the rear seats folded.", "A 3.1 cu ft front trunk.")),
    }
    for key, per in hotspots.items():
        title, body, note = per[loc]
        blocks.append({"contentId": f"content-hotspot-{key}", "elements": [
            h2(title), p(body), small(note), img(f"hotspot-{key}")]})
    return blocks


FEATURE_CONTENT = {"trim-t1": "content-trim-t1", "trim-t2": "content-trim-t2", "trim-t3": "content-trim-t3",
                   "trim-t4": "content-trim-t4", "package-p1": "content-package-p1",
                   "package-winter": "content-package-winter", "acc-pp-11k-wall-no": "content-charging",
                   "acc-pp-74k-wall-no": "content-charging", "acc-charger-eu": "content-charging",
                   "acc-charger-us": "content-charging"}
SET_NAMES = {"trim": "label-config-trim", "color": "label-config-color", "wheels": "label-config-wheels",
             "interior": "label-config-interior", "packages": "label-config-packages",
             "accessories": "label-config-accessories"}


def label(id_, value):
    return {"id": id_, "value": value}


def ui_value(key, loc):
    for entries in UI.values():
        for k, texts in entries:
            if k == key:
                return texts[loc]
    raise KeyError(key)


def feature(loc, uid, name, button, details=None, description=None, img_src=None):
    f = {"uid": uid, "hide": uid in HIDDEN.get(loc, set()) or uid.endswith("-sub") or uid.endswith("-sub2"),
         "isPreselected": uid in PRESELECTED.get(loc, set()), "isLockedFeature": uid in LOCKED.get(loc, set()),
         "displayName": label(uid, name), "buttonLabel": label(f"{uid}-button", button)}
    if details:
        f["details"] = [dict(title=t, content=c, moreInfos=m) for t, c, m in details]
    if description:
        f["description"] = description
    if uid in FEATURE_CONTENT:
        f["contentId"] = FEATURE_CONTENT[uid]
    if img_src:
        f["imgSrc"] = img_src
    return f


# The finish a paint's description names: the panels show the paint's name and finish over the swatches.
PAINT_FINISH = {
    "metallic": N("Metallic-lakk", "Metallak", "Metalliclack", "Metallic paint"),
    "solid": N("Uni-lakk", "Unilak", "Solid lack", "Solid paint"),
    "matte": N("Matt lakk", "Mat lak", "Matt lack", "Matte paint"),
    "special": N("Spesiallakk", "Speciallak", "Speciallack", "Special paint"),
}


def paint_finish(uid, names):
    if uid == "color-c13":
        return "matte"
    if uid in ("color-c10", "color-c14"):
        return "special"
    return "metallic" if "Metallic" in names["en-US"] else "solid"


def configuration(loc):
    site = SITE[loc]
    sets = []
    trims = []
    for uid, short, names, specs in TRIMS:
        i = {"nb-NO": 0, "da-DK": 3, "sv-SE": 6, "en-US": 9}[loc]
        rows = [(TRIM_ROWS[loc][k], specs[i + k], RANGE_NOTE[loc] if k == 0 else "") for k in range(3)]
        trims.append(feature(loc, uid, names[loc], CHOOSE[loc], rows,
                             dict(title=names[loc], content=TRIM_TEXT[uid][loc],
                                  link=f"{site}/models/e/{short.lower().replace(' ', '-')}")))
    sets.append(("trim", trims))
    sets.append(("color", [feature(loc, uid, names[loc], CHOOSE[loc], None,
                                   dict(title=names[loc], content=PAINT_FINISH[paint_finish(uid, names)][loc], link=""))
                           for uid, _, _, names in COLORS]))
    wheels = []
    for uid, _, _, names, inch in WHEELS:
        wheels.append(feature(loc, uid, names[loc], CHOOSE[loc],
                              [(WHEEL_ROWS[loc][0], f"{inch}\"", ""), (WHEEL_ROWS[loc][1], TIRES[inch], "")],
                              dict(title=names[loc], content="", link="")))
    sets.append(("wheels", wheels))
    sets.append(("interior", [feature(loc, uid, names[loc], CHOOSE[loc], None,
                                      dict(title=names[loc], content=text[loc], link=f"{site}/models/e/interior"))
                              for uid, _, _, names, text in INTERIORS]))
    packages = [feature(loc, "package-none", NO_PACKAGE[loc], CHOOSE[loc])]
    for uid, _, _, names, subs in PACKAGES:
        packages.append(feature(loc, uid, names[loc], ADD[loc],
                                [(subs[0][loc], INCLUDED[loc], ""), (subs[1][loc], INCLUDED[loc], "")],
                                dict(title=names[loc], content=PACKAGE_TEXT[uid][loc], link=f"{site}/models/e/packages"),
                                f"{CDN}/packages/{uid}.png"))
        packages.append(feature(loc, f"{uid}-sub", subs[0][loc], ADD[loc]))
        packages.append(feature(loc, f"{uid}-sub2", subs[1][loc], ADD[loc]))
    sets.append(("packages", packages))
    sets.append(("accessories", [feature(loc, uid, names[loc], ADD[loc], None, None, f"{CDN}/accessories/{uid}.png")
                                 for uid, _, _, names in ACCESSORIES]))
    return [{"type": t, "displayName": label(SET_NAMES[t], ui_value(SET_NAMES[t], loc)), "features": fs} for t, fs in sets]


def feature_prices(loc):
    out = []

    def add(uid, nok, rules, fixed=None):
        price = fixed if fixed is not None else market_price(nok, loc)
        entry = {"uid": uid, "price": fmt(price)}
        if rules:
            entry["rules"] = [{"uid": r, "price": fmt(market_price(v, loc))} for r, v in rules]
        out.append(entry)

    for uid, _, _, _ in TRIMS:
        add(uid, 0, [], TRIM_PRICES[uid][loc])
    for uid, nok, rules, _ in COLORS:
        add(uid, nok, rules)
    for uid, nok, rules, _, _ in WHEELS:
        add(uid, nok, rules)
    for uid, nok, rules, _, _ in INTERIORS:
        add(uid, nok, rules)
    for uid, nok, rules, _, _ in PACKAGES:
        add(uid, nok, rules)
        add(f"{uid}-sub", 0, [])
        add(f"{uid}-sub2", 0, [])
    for uid, nok, rules, _ in ACCESSORIES:
        add(uid, nok, rules, 0 if uid in LOCKED.get(loc, set()) else None)
    return out


def fmt(price):
    # Whole amounts as plain digits: they read the same with every culture's separators.
    assert float(price).is_integer(), price
    return str(int(price))


def document(loc):
    s = SESSION[loc]
    user = {"username": s["username"], "doShowTutorial": s["doShowTutorial"], "locale": loc, "market": s["market"],
            "flow": s["flow"]}
    if s["lastConnection"]:
        user["lastConnection"] = s["lastConnection"]
    return {
        "session": {
            "user": user,
            "prices": {"basePrice": TRIM_PRICES["trim-t2"][loc], "featurePrices": feature_prices(loc),
                       "hideMonthlyPrice": s["hideMonthlyPrice"], "hideTotalPrice": s["hideTotalPrice"],
                       "showMonthlyPaymentAsLink": s["showMonthlyPaymentAsLink"]},
            "studioColor": s["studioColor"],
            "themeId": s["themeId"],
        },
        "content": {"configurator": {
            "ui": {area: [label(k, v[loc]) for k, v in entries] for area, entries in UI.items()},
            "contents": contents(loc),
            "interactions": [{"display": label(f"{k}-display", d[loc]), "prompt": label(f"{k}-prompt", pr[loc])}
                             for k, d, pr in INTERACTIONS],
            "configuration": configuration(loc),
            "defaults": DEFAULTS[loc],
        }},
    }


def main():
    here = pathlib.Path(__file__).resolve().parent
    for loc in LOCALES:
        text = json.dumps(document(loc), ensure_ascii=False, indent=2) + "\n"
        (here / f"data-{loc}.json").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
