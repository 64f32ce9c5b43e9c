// The idle heap trim in the real program: it waits for the program to pause, and a drag is no pause.
#include "WizardWalk.h"

#include "engine/document/Document.h"
#include "engine/document/WizardState.h"
#include "engine/layers/Layer.h"
#include "engine/view/DocumentView.h"
#include "platform/HeapRelease.h"
#include "shell/LayerView.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Long enough for a trim asked for just before the drag to have come due, twice over.
constexpr int HeldMs = 2 * platform::IdleReleaseDelayMs + 200;

// Holds the left button down in the editing view's drag loop: one move, then the button held for
// HeldMs, then the release. Runs from the loop's own event processing, as the person's hand would.
class HeldDrag {
public:
    HeldDrag(QWidget& view, QPoint from, QPoint to) : m_view(view), m_to(to)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Next(); });
        m_timer.start(20);
        QTest::mousePress(&m_view, Qt::LeftButton, {}, from);  // returns when the drag has ended
        QTest::mouseRelease(&m_view, Qt::LeftButton, {}, m_to);
    }
    bool Finished() const { return m_phase == 2; }
    int releasesWhileHeld = -1;

private:
    void Next()
    {
        if (QWidget::mouseGrabber() != &m_view || m_phase == 2)
            return;
        if (m_phase == 0) {
            Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
            m_held.start();
            m_phase = 1;
        } else if (m_held.elapsed() >= HeldMs) {
            releasesWhileHeld = platform::FreedHeapReleases();
            m_phase = 2;
            Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        }
    }
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, m_to, m_view.mapToGlobal(QPointF(m_to)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_view, &event);
    }

    QWidget& m_view;
    QPoint m_to;
    QTimer m_timer;
    QElapsedTimer m_held;
    int m_phase = 0;
};

// A trim asked for (a project closed) just before a drag waits while the face is dragged in the editing
// view and while a row is held in the layers panel, and runs once the drag is over and the program has
// paused.
TEST(IdleTrimTest, RegressionTheIdleHeapTrimNeverRunsDuringADrag)
{
    WizardWalk walk;
    ASSERT_TRUE(walk.Start());
    ASSERT_TRUE(walk.WalkTo(StepPlaceFace));
    const Layer* face = g_document->GetSelectedLayer();
    ASSERT_NE(face, nullptr);
    const QPointF middle(face->position.x, face->position.y);
    const float movedFrom = face->position.x;

    platform::ReleaseFreedHeapWhenIdle();
    int before = platform::FreedHeapReleases();
    const HeldDrag drag(*walk.Frame().View(), walk.ViewPoint(middle), walk.ViewPoint(middle + QPointF(40, 0)));
    ASSERT_TRUE(drag.Finished());
    EXPECT_EQ(drag.releasesWhileHeld, before);
    EXPECT_NE(g_document->GetSelectedLayer()->position.x, movedFrom);  // the drag was one
    EXPECT_TRUE(WizardWalk::Settle([&] { return platform::FreedHeapReleases() > before; }));

    ASSERT_TRUE(walk.PressNextStep(StepAccessories));
    ASSERT_TRUE(walk.AddAccessory(0));
    ASSERT_TRUE(walk.AddAccessory(1));
    const int32_t last = g_document->layers.GetCount() - 1;
    ASSERT_TRUE(walk.ClickLayerRow(last));

    platform::ReleaseFreedHeapWhenIdle();
    before = platform::FreedHeapReleases();
    ASSERT_TRUE(walk.HoldLayerRowDragged(last, last - 1));
    QTest::qWait(HeldMs);
    EXPECT_EQ(platform::FreedHeapReleases(), before);
    walk.ReleaseLayerRow(last - 1);
    EXPECT_FALSE(walk.Frame().Layers()->IsDragging());
    EXPECT_EQ(g_document->selectedIndex, last - 1);
    EXPECT_TRUE(WizardWalk::Settle([&] { return platform::FreedHeapReleases() > before; }));
    walk.End();
}

} // namespace
