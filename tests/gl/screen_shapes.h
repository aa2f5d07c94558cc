// The screen shapes the game supports, as the layout tests look at them: a tablet's 4:3, the common
// 16:9 and the tall phones' 19.5:9 and 21:9.
#pragma once

struct ScreenShape {
    const char* name;
    int w, h;
};
constexpr ScreenShape kScreenShapes[] = {
    {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080}};
