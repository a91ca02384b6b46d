/*
 * Runs a multi-pass effect from one off-screen target into another and checks the pixels that come
 * out, the use of the target pool and the error for a shader that does not compile. The fixture
 * takes its source and destination from a pool of its own, so the counts of the pool given to the
 * effect cover the effect's temporaries alone. Fill paints a source with a known edge, Run draws
 * it into dest_, and Row reads a line back.
 */
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "GlTestContext.h"
#include "platform/render/FullScreenEffect.h"

namespace Engine {
namespace {

constexpr int kW = 64, kH = 32;

// Left half `left`, right half `right`, drawn by clearing with scissors.
void Fill(const RenderTarget& t, glm::vec4 left, glm::vec4 right) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.width, t.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, t.width / 2, t.height);
    glClearColor(left.r, left.g, left.b, left.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // The right part takes what the left leaves, so an odd width is covered too: 65 splits into 32
    // and 33.
    glScissor(t.width / 2, 0, t.width - t.width / 2, t.height);
    glClearColor(right.r, right.g, right.b, right.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring would also cut later draws and clears, so it must not stay on.
    glDisable(GL_SCISSOR_TEST);
}

// Reads row y, counted from the bottom as GL does, with four bytes per pixel: pixel x starts at x
// * 4.
std::vector<uint8_t> Row(const RenderTarget& t, int y) {
    std::vector<uint8_t> row(size_t(t.width) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, y, t.width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    return row;
}

class FullScreenEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        source_ = sources_.Acquire(kW, kH, RenderTargetFormat::Rgba8);
        dest_ = sources_.Acquire(kW, kH, RenderTargetFormat::Rgba8);
        ASSERT_TRUE(source_.Valid());
        ASSERT_TRUE(dest_.Valid());
    }
    // Googletest calls this even after a failed assertion in SetUp, so either target may be one
    // that was never valid.
    void TearDown() override {
        sources_.Release(source_);
        sources_.Release(dest_);
    }

    RenderTargetPool sources_;  // the test's own targets, apart from the effect's pool
    RenderTarget source_, dest_;
};

TEST_F(FullScreenEffectTest, HoldsAtMostTwoTemporariesAndReturnsThemAll) {
    RenderTargetPool pool;
    FullScreenEffect effect(pool, FullScreenEffect::BlurTintPasses());
    Fill(source_, {1, 0, 0, 1}, {0, 0, 1, 1});
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(effect.Run(source_.texture, kW, kH, RenderTargetFormat::Rgba8,
                               dest_.framebuffer, kW, kH));
        EXPECT_EQ(pool.Stats().alive, 0);
    }
    EXPECT_EQ(pool.Stats().peakAlive, 2);
    // Three runs take three temporaries each, but at least one is back before the third is needed,
    // so two targets serve all nine.
    EXPECT_EQ(pool.Stats().acquired, 9);
    EXPECT_EQ(pool.Stats().released, 9);
    EXPECT_EQ(pool.Stats().created, 2) << "later runs reuse the first run's targets";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FullScreenEffectTest, PassesChangeThePicture) {
    RenderTargetPool pool;
    FullScreenEffect effect(pool, FullScreenEffect::BlurTintPasses());
    effect.SetFloat("uTintR", 1);
    effect.SetFloat("uTintG", 1);
    effect.SetFloat("uTintB", 1);
    effect.SetFloat("uVignette", 0);
    effect.SetFloat("uBlurRadius", 4);
    struct Case {
        float desaturate;
        bool grey;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        effect.SetFloat("uDesaturate", c.desaturate);
        Fill(source_, {1, 0, 0, 1}, {1, 1, 1, 1});
        ASSERT_TRUE(effect.Run(source_.texture, kW, kH, RenderTargetFormat::Rgba8,
                               dest_.framebuffer, kW, kH));
        auto row = Row(dest_, kH / 2);
        const uint8_t* farLeft = &row[2 * 4];
        int spread = farLeft[0] - std::min(farLeft[1], farLeft[2]);
        if (c.grey)
            EXPECT_LT(spread, 4) << "desaturated red is grey";
        else
            EXPECT_GT(spread, 200) << "red stays red";
        // The blur passes soften the hard edge in the middle.
        int justLeftOfEdge = row[(kW / 2 - 2) * 4 + 1];
        // Pixels 4 and 59 are far from the edge at 32. Green is 0 in the red half and 255 in the
        // white one, so pixel 30 lands between them only if the edge was blurred.
        int wellLeft = row[4 * 4 + 1];
        int wellRight = row[(kW - 5) * 4 + 1];
        EXPECT_GT(justLeftOfEdge, wellLeft + 10);
        EXPECT_LT(justLeftOfEdge, wellRight - 10);
    }
}

TEST_F(FullScreenEffectTest, ABrokenPassIsNamed) {
    RenderTargetPool pool;
    auto passes = FullScreenEffect::BlurTintPasses();
    passes[2] = "#version 330 core\nvoid main() { this is not glsl }\n";
    try {
        FullScreenEffect effect(pool, passes);
        FAIL() << "a broken pass compiled";
    } catch (const std::runtime_error& e) {
        // Passes are counted from zero, so the number in the message is the index into passes.
        EXPECT_NE(std::string(e.what()).find("pass 2"), std::string::npos) << e.what();
    }
}

TEST_F(FullScreenEffectTest, PoolRefusesWhatItDidNotHandOut) {
    RenderTargetPool pool;
    RenderTarget t = pool.Acquire(8, 8, RenderTargetFormat::Rgba16F);
    ASSERT_TRUE(t.Valid());
    EXPECT_FALSE(pool.Release(source_));
    EXPECT_TRUE(pool.Release(t));
    EXPECT_FALSE(pool.Release(t)) << "twice";
    EXPECT_EQ(pool.Stats().alive, 0);
    // A refused release must leave the counts alone: of the three calls one was accepted.
    EXPECT_EQ(pool.Stats().released, 1);
}

}  // namespace
}  // namespace Engine
