/*
 * Checks the SVG race report by reading it back through a real XML parser instead of comparing
 * text. Small synthetic races are analysed and drawn, and the parse result gives the root element,
 * the polylines with their attributes and the joined text to compare with the race. A second test
 * writes the report to a temporary folder, then to a folder that does not exist, where the call
 * must fail with a message.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/TempDir.h"
#include "telemetry/SvgReport.h"

namespace {

using telemetry::RaceLog;
using telemetry::RowKind;

// What an XML parser makes of the picture: well-formed or not, and the elements it holds.
struct Parsed {
    bool wellFormed = false;
    std::string error;
    std::string root;
    std::vector<std::map<std::string, std::string>> polylines;
    std::string text;  // every text node, joined
};

Parsed ParseXml(const std::string& xml) {
    Parsed p;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // The handlers are plain function pointers and capture nothing, so the result reaches them
    // through this pointer.
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attrs) {
            auto* p = static_cast<Parsed*>(data);
            if (p->root.empty()) p->root = name;
            if (std::string(name) != "polyline") return;
            std::map<std::string, std::string> a;
            // Expat passes names and values alternately and ends the array with null, hence the
            // step of two.
            for (int i = 0; attrs[i]; i += 2) a[attrs[i]] = attrs[i + 1];
            p->polylines.push_back(a);
        },
        [](void*, const XML_Char*) {});
    // One text node may arrive in several pieces, so they are appended.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        static_cast<Parsed*>(data)->text.append(s, static_cast<size_t>(len));
    });
    // The final 1 marks the end of the input, so an element left open counts as an error.
    p.wellFormed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!p.wellFormed) p.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return p;
}

// With `laps` at 0 the racers keep just their start marks and have no trace.
RaceLog Field(const std::vector<std::string>& names, int laps) {
    RaceLog log;
    log.lapLength = 500;
    for (size_t i = 0; i < names.size(); ++i) {
        telemetry::RacerLog r;
        r.id = static_cast<int>(i) + 1;
        r.name = names[i];
        r.player = i == 0;
        r.marks.push_back({RowKind::Start, 0, 1, static_cast<int>(i) + 1, r.player ? 1.0f : 0.0f, 0, ""});
        for (int lap = 1; lap <= laps; ++lap) {
            // The last racer named is a second a lap ahead of the one before it, and so on.
            float start = (lap - 1) * 40.0f + static_cast<float>(names.size() - 1 - i);
            for (float d = 0; d <= 500; d += 50)
                r.trace.push_back({start + d / 500 * 40, d, 12.5f + d / 100, lap, 1});
            // Every lap takes 40 s, so the starting offsets decide the winner: with two names, lap
            // 2 ends at 81 s for the first and 80 s for the last.
            r.marks.push_back({RowKind::Lap, start + 40, lap + 1, 1, 40, lap, ""});
        }
        log.racers.push_back(r);
    }
    return log;
}

TEST(SvgReport, ParsesAsXmlWithOneLapChartLinePerRacer) {
    struct Case {
        std::vector<std::string> names;
        int laps;
    };
    // Names an XML writer must escape; a race where nobody completed a lap; a single racer.
    const Case cases[] = {
        {{"You", "Rossi & Sons", "<b>Bold</b>", "O'Neil \"Quick\""}, 3},
        {{"You", "Rider 2", "Rider 3"}, 0},
        {{"You"}, 1},
    };
    for (const auto& c : cases) {
        const RaceLog log = Field(c.names, c.laps);
        const std::string svg = telemetry::SvgReport(telemetry::RaceAnalysis::From(log), "Report <test>");
        Parsed p = ParseXml(svg);
        ASSERT_TRUE(p.wellFormed) << p.error << "\n" << svg;
        EXPECT_EQ(p.root, "svg");
        std::vector<std::string> racers;
        int speedLines = 0;
        for (const auto& line : p.polylines) {
            if (line.at("class") == "racer") racers.push_back(line.at("data-racer"));
            if (line.at("class") == "speed") ++speedLines;
        }
        // The parser has undone the escaping, so the names must match as given, in the same order.
        EXPECT_EQ(racers, c.names);
        // The player's best lap, and the winner's when the winner is someone else.
        EXPECT_EQ(speedLines, c.laps == 0 ? 0 : c.names.size() > 1 ? 2 : 1);
        EXPECT_NE(p.text.find("Report <test>"), std::string::npos);
        if (c.laps > 0) {
            EXPECT_NE(p.text.find("Winner: " + c.names.back()), std::string::npos) << p.text;
        }
    }
}

TEST(SvgReport, WritesTheFileOrSaysWhyNot) {
    testing_support::TempDir temp("leanline-svg-test");
    // An empty path would make the file name below relative to the working directory.
    ASSERT_FALSE(temp.path().empty());
    const std::filesystem::path& dir = temp.path();
    const std::string path = (dir / "race.svg").string();
    std::string error;
    ASSERT_TRUE(telemetry::WriteSvgReport(Field({"You", "B"}, 2), "Race", path, error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(ParseXml(text.str()).wellFormed);

    EXPECT_FALSE(
        telemetry::WriteSvgReport(Field({"You"}, 1), "Race", (dir / "no/such/dir.svg").string(), error));
    // The message has to name the path that could not be written.
    EXPECT_NE(error.find("no/such/dir.svg"), std::string::npos) << error;
}

}  // namespace
