// The layout tool: its rules for walls and openings, its messages for mistakes, and the committed
// outputs being what it makes of the committed layout.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/content/LevelFixture.h"

namespace murkel {
namespace {

// --- the layout tool ------------------------------------------------------------------------

TEST(LevelLayout, CommittedSceneMaterialsPlansAndPlaceTableAreWhatTheToolMakes) {
  Level level = LoadLevel();
  const std::string hint = " is stale: run murkel_levelgen after editing content/levels/house.layout";
  const std::string scenePath = kContent + "/" + levelgen::kSceneFile;
  // Compared inside EXPECT_TRUE, so a stale scene prints its path and the hint instead of two
  // whole files. A missing file reads as an empty string and fails the same way.
  EXPECT_TRUE(ReadFile(scenePath) == levelgen::SceneText(level, "levels/house.layout")) << scenePath << hint;
  for (auto& [path, text] : levelgen::MaterialFiles(level))
    EXPECT_TRUE(ReadFile(kContent + "/" + path) == text) << path << hint;
  // The tool rewrites the table inside a copy of the document's text. If the copy comes out equal
  // to the original, the committed table was already current; the file on disk is not touched.
  std::string doc = ReadFile(kRoot + "/docs/LEVEL.md"), refreshed = doc;
  // Fatal, because without the markers nothing would be replaced and the comparison below would
  // say nothing about the table.
  ASSERT_TRUE(levelgen::ReplacePlaceTable(refreshed, levelgen::PlaceTable(level))) << "docs/LEVEL.md lost its markers";
  EXPECT_TRUE(doc == refreshed) << "the place table of docs/LEVEL.md" << hint;
  // Plans are compared by presence and size only: the PNG encoder's bytes may differ between
  // library versions.
  for (auto& [file, png] : levelgen::PlanImages(level)) {
    std::string committed = ReadFile(kRoot + "/docs/plans/" + file);
    // The fixed eight-byte signature that opens every PNG file. A missing plan reads as an empty
    // string and differs here.
    EXPECT_EQ(committed.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "docs/plans/" << file << hint;
    // Bytes 16 to 23 of a PNG hold the width and height, four bytes each: they follow the 8-byte
    // signature and the length and type of the IHDR chunk, 4 bytes each.
    EXPECT_EQ(committed.substr(16, 8), png.substr(16, 8)) << "docs/plans/" << file << " has another size;" << hint;
  }
}

TEST(LevelLayout, TheGameplaySceneIncludesTheGeneratedHouse) {
  ProjectSettings project;
  std::string error;
  ASSERT_TRUE(LoadProject(kContent + "/project.json", project, error)) << error;
  // Checked before the lookup by [], which would add an empty path for a missing name.
  ASSERT_TRUE(project.scenes.count("MurkelGameplay"));
  const std::string file = project.scenes["MurkelGameplay"];
  // Passes if the gameplay scene is the generated file itself or names it directly in its own
  // include list; includes of included files are not followed.
  bool included = file == levelgen::kSceneFile;
  // With exceptions turned off, malformed JSON gives a discarded value that is not an object, so
  // the test fails with the message below instead of throwing.
  auto j = nlohmann::json::parse(ReadFile(kContent + "/" + file), nullptr, false);
  if (j.is_object() && j.contains("include"))
    for (auto& inc : j["include"]) included = included || inc == levelgen::kSceneFile;
  EXPECT_TRUE(included) << file << " does not include " << levelgen::kSceneFile;
}

TEST(LevelLayout, MistakesAreReportedWithTheLineAndWhatIsWrong) {
  const std::string head =
      "material wood physics wood color #806040\n"
      "style w base 0 height 3 thick 0.2 material wood\n"
      "area a at 0 0 0\n";
  struct Case {
    const char* line;
    // Part of the message, found anywhere in it, so a case may leave out the position or the tail.
    const char* expected;
  };
  // An opening is given by its centre and width along the wall. On the 4 m wall a door at 3.8, 1.2
  // wide, would reach from 3.2 to 4.4, past the end; a door at 1 (0.4 to 1.6) and a window at 1.5
  // (0.9 to 2.1) overlap. Order counts too: a parent or a component's place must be declared on an
  // earlier line.
  const Case cases[] = {
      {"wal w 0 0 4 0", "test.layout:4: unknown command 'wal'"},
      {"wall w 0 0 4 4", "test.layout:4: walls run along x or along z"},
      {"wall w 0 0 4 0 door 3.8 1.2", "test.layout:4: door at 3.8"},
      {"wall w 0 0 4 0 door 1 1.2 window 1.5 1.2", "does not fit in the wall or overlaps another opening"},
      {"wall w 0 0 4 0 door 2 1.2 3.5", "is taller than the wall"},
      {"wall x 0 0 4 0", "test.layout:4: wall style 'x' is not declared"},
      {"block Box 0 0 1 1 1 material steel", "test.layout:4: material 'steel' is not declared"},
      {"block Sofa 0 0 2 1 1 mesh furniture/sofaa", "test.layout:4: block 'Sofa': no furniture mesh 'furniture/sofaa' (furniture/ followed by one of: armchair,"},
      {"block Sofa 0 0 2 1 1 mesh sofa", "test.layout:4: block 'Sofa': no furniture mesh 'sofa'"},
      {"block Sofa 0 0 2 1 1 mesh furniture/sofa trim velvet", "test.layout:4: material 'velvet' is not declared"},
      {"place Car 0 0 0 box 2 1.5 4 mesh furniture/carr", "test.layout:4: place 'Car': no furniture mesh 'furniture/carr'"},
      {"place P 0 0 0 tag", "test.layout:4: expected a tag"},
      {"place P 0 0 0\nplace P 1 0 0", "test.layout:5: the id 'P' is used twice"},
      {"place C 0 0 0 parent P\nplace P 1 0 0", "test.layout:4: place 'C': parent 'P' must be a place of the same area"},
      {"room \"Kitchen\" 0 0 0 4", "test.layout:4: the rectangle is empty"},
      {"light L 0 2 0 color orange", "colour 'orange' is not #rrggbb"},
      {"light L 0 2 0 color #ffffff80", "colour '#ffffff80' is not #rrggbb"},  // only materials see through
      {"place P 0 0 \"zero\"", "test.layout:4: expected a number for the place's x y z"},
      {"rooms tell Zones SetZone", "test.layout:4: rooms: expected 'report', got 'tell'"},
      {"rooms report Zones", "test.layout:4: expected an operation"},
      {"rooms report Zones SetZone\nrooms report Other SetZone", "test.layout:5: rooms: the room volumes already report to 'Zones'"},
      {"component Door Rigidbody", "test.layout:4: component: no place 'Door' before this line in this area"},
      {"place D 0 0 0\ncomponent D Rigidbody mass 2", "test.layout:5: component: expected field=value, found 'mass'"},
      {"place D 0 0 0\ncomponent D Rigidbody mass=1 mass=2", "test.layout:5: component: field 'mass' is given twice"},
      {"place D 0 0 0\ncomponent D ItemObject itemName=", "test.layout:5: component: field 'itemName' has no value"},
      // Numbers, names and text that once hung the tool, wrote outside the plans or read past the font.
      {"place P nan 0 0", "test.layout:4: the number for the place's x y z must lie within -10000 and 10000, found 'nan'"},
      {"place P 0 inf 0", "must lie within -10000 and 10000, found 'inf'"},
      {"block Box 1e20 0 1 1 1", "must lie within -10000 and 10000, found '1e20'"},
      {"view ../../outside 0 0 4 4", "test.layout:4: view: the plan's name '../../outside' must be letters"},
      {"view /tmp/outside 0 0 4 4", "view: the plan's name '/tmp/outside' must be letters"},
      {"view big -200 -200 200 200", "view: a plan covers at most 300 m by 300 m"},
      {"room \"K\xfc\x63he\" 0 0 4 4", "test.layout:4: a byte that is not UTF-8; a layout is UTF-8 text"},
      {"room \"Kitchen\x01\" 0 0 4 4", "test.layout:4: a control character"},
  };
  for (const Case& c : cases) {
    // A fresh level for each case, so that names from one cannot clash with those of the next.
    Level level;
    std::string error;
    EXPECT_FALSE(levelgen::ParseLayout(head + c.line + "\n", "test.layout", level, error)) << c.line;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.line << "\n  gave: " << error;
  }
  Level level;
  std::string error;
  EXPECT_FALSE(levelgen::ParseLayout("room \"Kitchen\" 0 0 4 4\n", "test.layout", level, error));
  EXPECT_EQ(error, "test.layout:1: 'room' must come after an 'area' line");
}

// Characters the plan font lacks (a tab, anything beyond ASCII) are drawn as '?', never looked up
// past the end of the font's table (the sanitizer build watches the reads).
TEST(LevelLayout, PlansDrawTextTheFontLacks) {
  Level level;
  std::string error;
  // The 'c' after the two bytes of the umlaut is written \x63 because a hex escape swallows every
  // hex digit that follows it, and 'c' is one.
  ASSERT_TRUE(levelgen::ParseLayout("material wood physics wood color #806040\n"
                                    "area a at 0 0 0\n"
                                    "room \"K\xc3\xbc\x63he\tund Bad\" 0 0 6 4 floor wood ceiling none\n"
                                    "view kitchen 0 0 6 4 title \"\xe2\x9c\x93 K\xc3\xbc\x63he\"\n",
                                    "test.layout", level, error))
      << error;
  auto plans = levelgen::PlanImages(level);
  // The view's name becomes the file name. Fatal, since [] on a missing plan would give an empty
  // string, on which substr(1, 3) throws.
  ASSERT_EQ(plans.count("kitchen.png"), 1u);
  EXPECT_EQ(plans["kitchen.png"].substr(1, 3), "PNG");
}

// A point is inside a box when it lies more than a centimetre within it: places stand on floors
// and hang on walls, touching them.
bool Inside(const levelgen::Box& b, double x, double y, double z) {
  // Strict on each axis: a wall 0.2 thick centred on z = 0 holds points with z between -0.09 and
  // 0.09.
  return std::abs(x - b.center.x) < b.size.x / 2 - 0.01 && std::abs(y - b.center.y) < b.size.y / 2 - 0.01 &&
         std::abs(z - b.center.z) < b.size.z / 2 - 0.01;
}

TEST(LevelLayout, WallsLeaveTheirOpeningsFreeAndCloseEverythingElse) {
  Level level;
  std::string error;
  // One wall runs 6 m along x, the other 4 m from its end towards negative z. The area's origin is
  // zero, so the probes can use the layout's own numbers.
  ASSERT_TRUE(levelgen::ParseLayout("material p physics none color #ffffff\n"
                                    "style s base 0 height 3 thick 0.2 material p doorbase 0.3\n"
                                    "area a at 0 0 0\n"
                                    "wall s 0 0 6 0 door 1.5 1.2 window 4.5 1.2\n"
                                    "wall s 6 0 6 -4 opening 2 2 2.5\n",
                                    "test.layout", level, error))
      << error;
  // Solid if any one box holds the point. The centimetre margin makes a point on the seam between
  // two boxes count as free, so probes must keep clear of seams.
  auto solidAt = [&](double x, double y, double z) {
    for (auto& b : level.areas[0].boxes)
      if (Inside(b, x, y, z)) return true;
    return false;
  };
  struct Probe {
    const char* what;
    double x, y, z;
    bool solid;
  };
  // The door at 1.5, 1.2 wide, clears x from 0.9 to 2.1: 2.05 is free and 2.15 is wall. Its
  // doorbase of 0.3 leaves the wall solid at y 0.15. The probe at x -0.05 needs the wall to run on
  // past its end point, which closes the corner.
  const Probe probes[] = {
      {"west end", 0.3, 1.5, 0, true},        {"corner beyond the end", -0.05, 1.5, 0, true},
      {"under the door", 1.5, 0.15, 0, true}, {"in the door", 1.5, 1.0, 0, false},
      {"door's top", 1.5, 2.45, 0, false},    {"above the door", 1.5, 2.6, 0, true},
      {"door's edge", 2.05, 1.0, 0, false},   {"beside the door", 2.15, 1.0, 0, true},
      {"under the sill", 4.5, 1.0, 0, true},  {"in the window", 4.5, 1.8, 0, false},
      {"above the window", 4.5, 2.5, 0, true}, {"in the wall along z", 6, 1.0, -0.5, true},
      {"in the opening", 6, 1.0, -2.0, false}, {"its lintel", 6, 2.9, -2.0, true},
  };
  for (const Probe& p : probes) EXPECT_EQ(solidAt(p.x, p.y, p.z), p.solid) << p.what;
  // Fatal, because the checks below index the third entry.
  ASSERT_EQ(level.areas[0].openings.size(), 3u);
  EXPECT_EQ(level.areas[0].openings[2].kind, "opening");
  // Centred 2 m along the wall and 2 m wide, the opening lies 1 to 3 m from the start. The wall
  // runs towards negative z, so z0 is -1 and z1 is -3: the ends follow the wall's direction, and
  // z0 may be the larger.
  EXPECT_DOUBLE_EQ(level.areas[0].openings[2].z0, -1.0);
  EXPECT_DOUBLE_EQ(level.areas[0].openings[2].z1, -3.0);
}

}  // namespace
}  // namespace murkel
