// Increase Size and Decrease Size as a person uses them: Ctrl+Plus and Ctrl+Minus on a chosen hat, with the
// focus where the browser's click left it.
#include "WizardWalk.h"

#include "support/JournalRecords.h"

#include "engine/document/Document.h"
#include "engine/document/JournalKind.h"
#include "engine/document/WizardState.h"
#include "engine/layers/Layer.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Presses = 12;  // more than the hat's fitted scale has tenths

// The selected layer's scale after each press of the key; presses that changed nothing add nothing.
std::vector<PointF> PressAndWatch(WizardWalk& walk, Qt::Key key)
{
    std::vector<PointF> scales{g_document->GetSelectedLayer()->scale};
    for (int press = 0; press < Presses; ++press) {
        EXPECT_TRUE(walk.PressKey(key, Qt::ControlModifier));
        const PointF now = g_document->GetSelectedLayer()->scale;
        if (now != scales.back())
            scales.push_back(now);
    }
    return scales;
}

// Ctrl+Minus shrank a hat through zero: upside down, and larger at every further press. It now shrinks
// the hat until one more step would leave nothing, and then does nothing. On the flipped hat Ctrl+Plus
// makes it larger, not smaller; every press is one record, and undo and redo step back and forth exactly.
TEST(LayerSizeTest, RegressionDecreaseSizeNeverTurnsALayerOver)
{
    WizardWalk walk;
    ASSERT_TRUE(walk.Start());
    ASSERT_TRUE(walk.WalkTo(StepAccessories));
    ASSERT_TRUE(walk.AddAccessory(0));
    Layer& hat = *g_document->GetSelectedLayer();
    ASSERT_TRUE(hat.flags & LayerFlagMove);
    const int32_t start = g_document->journal.GetPosition();

    const std::vector<PointF> smaller = PressAndWatch(walk, Qt::Key_Minus);
    ASSERT_GE(smaller.size(), 3u);
    ASSERT_LT(smaller.size(), static_cast<size_t>(Presses + 1));  // the last presses did nothing
    for (size_t i = 1; i < smaller.size(); ++i) {
        EXPECT_NEAR(smaller[i - 1].x - smaller[i].x, 0.1f, 1e-5f) << i;  // one step smaller each time
        EXPECT_GT(smaller[i].y, 0.0f) << i;
    }
    EXPECT_GT(smaller.back().x, 0.0f);  // the smallest is still the right way round,
    EXPECT_LT(smaller.back().x, 0.2f);  // and as small as a step could take it

    ASSERT_TRUE(walk.PressKey(Qt::Key_F, Qt::ControlModifier));
    ASSERT_LT(hat.scale.x, 0.0f);
    const std::vector<PointF> larger = PressAndWatch(walk, Qt::Key_Equal);
    ASSERT_EQ(larger.size(), static_cast<size_t>(Presses + 1));
    for (size_t i = 1; i < larger.size(); ++i) {
        EXPECT_LT(larger[i].x, larger[i - 1].x) << i;  // the mirrored axis grows away from zero
        EXPECT_GT(larger[i].y, larger[i - 1].y) << i;
    }

    const std::vector<int> kinds = RecordKinds(g_document->journal, start);
    EXPECT_EQ(kinds, std::vector<int>(smaller.size() - 1 + 1 + Presses, JournalScale));
    // Back to the fitted hat, then forward to the largest mirrored one, exactly.
    std::vector<PointF> undone{hat.scale};
    while (g_document->journal.GetPosition() > start) {
        ASSERT_TRUE(walk.PressKey(Qt::Key_Z, Qt::ControlModifier));
        undone.push_back(hat.scale);
    }
    EXPECT_EQ(undone.back(), smaller.front());
    EXPECT_EQ(undone[Presses], (PointF{-smaller.back().x, smaller.back().y}));  // the flipped smallest hat
    for (size_t i = undone.size() - 1; i > 0; --i) {
        ASSERT_TRUE(walk.PressKey(Qt::Key_Y, Qt::ControlModifier));
        EXPECT_EQ(hat.scale, undone[i - 1]) << i;
    }
    walk.End();
}

} // namespace
