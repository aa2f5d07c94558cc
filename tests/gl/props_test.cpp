// Every prop kind as a level builds it, in a theme's colours: each draws something and no two look
// alike, so a player tells a shelf from a pillar and a barrel from a plant.
#include <algorithm>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "scenes/level_context.h"
#include "scenes/level_furniture.h"
#include "scenes/level_map.h"

namespace {

// A small room with one prop below its top wall; the walls themselves are left out so the
// picture holds the prop alone.
scenes::LevelMap room(char glyph, const char* theme) {
    const std::string text = std::string("level: 1\ntime: 60\nprize: 100\nstars: 20 40 60\n") +
                             "controller: PlayerController\nhub: canvasmanager\nintro: none\nfade: none\n"
                             "players: 1\ntheme: " + theme + "\nmap:\n#####\n#." + glyph + ".#\n#...#\n#@aA#\n#####\n";
    scenes::MapError error;
    auto m = scenes::parse_level_map(text, "room.map", error);
    EXPECT_TRUE(m) << error.message();
    return m ? *m : scenes::LevelMap{};
}

TEST_F(GlTest, EveryPropKindDrawsAndLooksUnlikeTheOthers) {
    for (const char* theme : {"warehouse", "museum"}) {
        SCOPED_TRACE(theme);
        std::vector<Picture> drawn;
        Picture empty;
        for (int k = -1; k < int(std::size(scenes::kPropDefs)); ++k) {
            // Each framed by its size, small ones seen from closer (a thin lamp still fills little).
            const scenes::PropDef& def = scenes::kPropDefs[k < 0 ? 0 : k];
            scenes::LevelMap map = room(k < 0 ? '.' : def.glyph, theme);
            const plat::vec3 at = map.props.empty() ? map.world({2, 1}) : scenes::prop_pose(map, map.props[0]).centre;
            const float away = 1.2f + 1.6f * std::max({def.size.x, def.size.y, def.size.z});
            scene([&] {
                scenes::LevelContext ctx(map);
                scenes::build_level_furniture(ctx);
            }, at + plat::vec3(0.15f, 0.3f, -1.0f) * away, 14);
            Picture p = render();
            if (k < 0) {
                empty = p;
                continue;
            }
            keep(p, std::string("prop_") + theme + "_" + scenes::kPropDefs[k].name);
            EXPECT_GT(p.difference(empty), 0.003) << scenes::kPropDefs[k].name << " draws nothing";
            drawn.push_back(p);
        }
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_GT(drawn[i].difference(drawn[j]), 0.003)
                    << scenes::kPropDefs[i].name << " and " << scenes::kPropDefs[j].name << " look alike";
    }
}

}  // namespace
