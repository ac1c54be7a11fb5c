// What the window asks of the display: multisampling unless the renderer is Mesa's software one,
// where it would double the cost of every pixel; --msaa always wins.
#include <gtest/gtest.h>

#include "render/FrontEnd.h"

using render::FrontEnd;
using render::FrontEndOptions;

TEST(WindowChoice, SoftwareRenderersGoWithoutMultisamplingUnlessAsked) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrontEnd::softwareRenderer(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(FrontEnd::samplesFor(FrontEndOptions::kMsaaAuto, c.software), c.software ? 0 : 4)
            << c.renderer;
        for (int asked : {0, 2, 8}) EXPECT_EQ(FrontEnd::samplesFor(asked, c.software), asked) << c.renderer;
    }
    EXPECT_EQ(FrontEndOptions{}.msaa, FrontEndOptions::kMsaaAuto);
}
