// The help tips in the real program: each comes over its step as the step is drawn.
#include "WizardWalk.h"

#include "engine/document/Document.h"
#include "engine/document/WizardState.h"
#include "engine/view/DocumentView.h"
#include "library/browser/SceneTree.h"
#include "shell/MainFrame.h"
#include "shell/Tutor.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A tip came while the screen under it still showed the step before: the editing view in the last
// step's view mode (no crop frame at "Select the face", the crop frame at "Outline the face") and the
// scene browser with its load button greyed at "Choose a scene". What is under a tip is what the step
// shows once the tip has gone.
TEST(TipsTest, RegressionEachTipComesOverItsStepAsDrawn)
{
    WizardWalk walk;
    QImage viewAtTip;
    bool loadButtonAtTip = false;
    walk.onShown = [&](QDialog& dialog) {
        if (!dynamic_cast<Tutor*>(&dialog))
            return;
        viewAtTip = walk.Frame().View()->grab().toImage();
        const QPushButton* load = walk.Frame().Scenes()->LoadButton();
        loadButtonAtTip = load && load->isEnabled();
    };
    ASSERT_TRUE(walk.Start());
    ASSERT_TRUE(walk.PressNextStep(StepChooseScene));
    EXPECT_TRUE(loadButtonAtTip);
    ASSERT_TRUE(walk.WalkTo(StepFaceChosen));
    for (const int32_t state : {StepSelectFace, StepOutlineFace, StepPlaceFace, StepAccessories}) {
        viewAtTip = QImage();
        ASSERT_TRUE(walk.PressNextStep(state));
        ASSERT_FALSE(viewAtTip.isNull()) << state;
        EXPECT_TRUE(viewAtTip == walk.GrabView(QStringLiteral("after-tip-%1").arg(state))) << state;
    }
    walk.End();
}

} // namespace
