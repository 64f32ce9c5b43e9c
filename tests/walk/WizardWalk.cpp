/*
 * Drives the running program the way a person would, for tests. It clicks thumbnails, toolbar and
 * export buttons, menu items and layer rows, drags in the document view with QTest events, and
 * then waits with Settle until g_document reaches the expected state. Dialogs the program raises
 * come to AnswerDialog: tips and message boxes are answered by a click, load boxes run on their
 * own, and any other dialog takes the next script queued with Answer. Surprises are written to
 * told and tips to tips, so a test can check them. Actions that open a dialog queue its script
 * first and afterwards check that m_scripts is empty.
 */
#include "WizardWalk.h"

#include "support/TestFiles.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"

#include "engine/document/CommandId.h"
#include "engine/document/Document.h"
#include "engine/document/WizardState.h"
#include "engine/layers/Layer.h"
#include "engine/view/ColorBox.h"
#include "engine/view/InputBox.h"
#include "library/share/ui/MailBox.h"
#include "shell/ExportDialog.h"
#include "engine/view/DocumentView.h"
#include "library/browser/BrowserLayout.h"
#include "library/browser/AccessoryTree.h"
#include "library/browser/BubbleTree.h"
#include "library/browser/SceneTree.h"
#include "library/browser/TreeView.h"
#include "library/download/ui/LoadBox.h"
#include "shell/LayerView.h"
#include "shell/MainFrame.h"
#include "shell/TabView.h"
#include "shell/Tutor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <QTreeWidget>

namespace {

// Id of the control that accepts the colour and text dialogs, found through Control.
constexpr int OkId = 1;

// Sends the pointer moves and the release of a drag to the view once its drag loop holds the mouse:
// one event at each turn of the loop.
class DragPlayer {
public:
    // A zero-interval timer fires at each pass of any event loop, the view's nested drag loop
    // included, so the events are sent from inside that loop.
    DragPlayer(QWidget& view, std::vector<QPoint> points) : m_view(view), m_points(std::move(points))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Next(); });
        m_timer.start(0);
    }
    // True only once the release has been sent. With two points, moves go out at m_next 0 and 1,
    // the release at 2, and m_next ends at 3.
    bool Finished() const { return m_next > m_points.size(); }

private:
    // Does nothing on the turns before the view grabs the mouse, so no event is spent before the
    // drag begins.
    void Next()
    {
        if (QWidget::mouseGrabber() != &m_view)
            return;  // the drag loop has not started yet
        if (m_next > m_points.size()) {
            m_timer.stop();
            return;
        }
        // The turn after the last point sends the release, at that same point; with no points it
        // goes to the view's origin.
        const bool release = m_next == m_points.size();
        const QPoint at = release ? (m_points.empty() ? QPoint() : m_points.back()) : m_points[m_next];
        ++m_next;
        // Moves carry the left button as held, with no button changing; the release changes the
        // left button and leaves none held.
        QMouseEvent event(release ? QEvent::MouseButtonRelease : QEvent::MouseMove, at,
                          m_view.mapToGlobal(QPointF(at)), release ? Qt::LeftButton : Qt::NoButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_view, &event);
    }

    QWidget& m_view;
    std::vector<QPoint> m_points;
    size_t m_next = 0;
    QTimer m_timer;
};

} // namespace

// The answerer is given AnswerDialog as the callback whose return value becomes the dialog's
// result.
WizardWalk::WizardWalk() : m_answerer([this](QDialog& dialog) { return AnswerDialog(dialog); }) {}

WizardWalk::~WizardWalk()
{
    End();
}

bool WizardWalk::Start(const QStringList& arguments)
{
    // Nothing else is done when the session fails to start.
    if (!m_session.Start(arguments))
        return false;
    // The window is active, as it is for the person who started the program.
    Frame().activateWindow();
    // Start fails if the window does not become active within QTest's timeout.
    return QTest::qWaitForWindowActive(&Frame());
}

// The checks run in a fixed order: tips, load boxes, message boxes, then queued scripts. A dialog
// of none of the first three kinds uses up one script.
int WizardWalk::AnswerDialog(QDialog& dialog)
{
    // Tips and message boxes are shown and answered by a click on their button, so that the program's
    // window loses the keys to them and must get them back when they close.
    if (auto* tip = dynamic_cast<Tutor*>(&dialog)) {
        ShowDialog(dialog);
        if (onShown)
            onShown(dialog);
        // A tip and its follow-up at most.
        for (int picture = 0; picture < 3 && tip->isVisible(); ++picture) {
            // Each page is recorded before its button is clicked, so every page shown appears in
            // tips, even the last one.
            tips << QStringLiteral("%1: tip %2").arg(tip->windowTitle()).arg(tip->m_tip);
            QTest::mouseClick(tip->ContinueButton(), Qt::LeftButton);
        }
        return tip->result();
    }
    if (dynamic_cast<LoadBox*>(&dialog)) {
        ++progressDialogs;
        // Only this kind is really executed; the other kinds are shown without exec and their
        // result is set by the clicks.
        return dialog.exec();  // its own timer runs the queue
    }
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        told << box->windowTitle() + QStringLiteral(": ") + box->text();
        ShowDialog(dialog);
        if (onShown)
            onShown(dialog);
        // messageReply is read as a standard button; for QMessageBox::Yes, the box's Yes button is
        // clicked when it has one, so its own handling runs.
        if (QAbstractButton* reply = box->button(static_cast<QMessageBox::StandardButton>(messageReply)))
            QTest::mouseClick(reply, Qt::LeftButton);
        else
            box->done(messageReply);  // no such button: the answer the test asked for all the same
        return box->result();
    }
    // With no script queued, the dialog is never shown; it is recorded and refused.
    if (m_scripts.empty()) {
        told << QStringLiteral("unexpected dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    // The script is taken off the queue before it runs, so a dialog it opens in turn gets the next
    // script rather than this one.
    const std::function<void(QDialog&)> script = std::move(m_scripts.front());
    m_scripts.pop_front();
    ShowDialog(dialog);
    script(dialog);
    // A dialog the script left open is the script's fault; closing it keeps the walk going.
    if (dialog.isVisible()) {
        told << QStringLiteral("dialog left open: ") + dialog.windowTitle();
        dialog.reject();
    }
    return dialog.result();
}

// Shows the dialog without exec so that clicks can reach it. A dialog that never appears is only
// recorded, and the walk goes on.
void WizardWalk::ShowDialog(QDialog& dialog)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        told << QStringLiteral("dialog never shown: ") + dialog.windowTitle();
}

bool WizardWalk::Settle(const std::function<bool()>& condition)
{
    // The global qualifier calls the free Settle rather than this method.
    return ::Settle(condition);
}

// Only moves forward. A stage runs only when the target is at or past it and the document is not
// yet there. For example, from StepSceneChosen to StepPlaceFace it chooses the face, then presses
// on to StepSelectFace, StepOutlineFace and StepPlaceFace, and skips the later steps.
bool WizardWalk::WalkTo(int32_t state, const QString& face)
{
    if (g_document->step < StepChooseScene && !PressNextStep(StepChooseScene))
        return false;
    if (state >= StepSceneChosen && g_document->step < StepSceneChosen && !ChooseScene(0))
        return false;
    // Without a face given, rocket.jpg from the test data is used.
    if (state >= StepFaceChosen && g_document->step < StepFaceChosen &&
        !ChooseOwnFace(face.isEmpty() ? DataFile("rocket.jpg") : face))
        return false;
    for (const int32_t next :
         {StepSelectFace, StepOutlineFace, StepPlaceFace, StepAccessories, StepBubble, StepFinish}) {
        if (next <= state && g_document->step < next && !PressNextStep(next))
            return false;
    }
    // True only on an exact match, so a document already past the target gives false.
    return g_document->step == state;
}

bool WizardWalk::PressNextStep(int32_t state)
{
    // The wait accepts any step at or past the target, so a press that jumps further still counts.
    return PressToolButton(CommandId::NextStep) && Settle([&] { return g_document->step >= state; });
}

bool WizardWalk::ClickThumbnail(TreeView& browser, int32_t n)
{
    // The browser's tab is brought to the front first, since a hidden page cannot be clicked.
    for (int tab = 0; tab < TabView::TabCount; ++tab) {
        if (Frame().Tabs()->Page(tab) == &browser && Frame().Tabs()->ActiveTab() != tab)
            Frame().Tabs()->SetActiveTab(tab);
    }
    if (!Settle([&] { return browser.isVisible() && browser.isEnabled(); }))
        return false;
    if (n >= browser.Rows().Range().thumbnailCount) {
        told << QStringLiteral("no thumbnail %1 in the open folder").arg(n);
        return false;
    }
    // Thumbnails follow the folder rows, so thumbnail n sits at row firstThumbnailRow + n.
    const int32_t row = browser.Rows().Range().firstThumbnailRow + n;
    QWidget* viewport = browser.viewport();
    // 20 pixels into the thumbnail column, clear of its left edge.
    const int x = browser_layout::ThumbnailX + 20;
    // Looks for a y where both y and y + 40 fall in the row, so the click at y + 20 has 20 pixels
    // of the row above and below it. If none is found, the list scrolls one step and the search
    // repeats, until the bar reaches its end.
    for (int scrolls = 0; scrolls < 1000; ++scrolls) {
        for (int y = 0; y < viewport->height(); ++y) {
            if (browser.RowAtPoint(QPoint(x, y)) == row && browser.RowAtPoint(QPoint(x, y + 40)) == row) {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(x, y + 20));
                // Success is judged by the browser having a selection after the click.
                return browser.SelectedItem() >= 0;
            }
        }
        QScrollBar* bar = browser.verticalScrollBar();
        if (bar->value() == bar->maximum()) {
            told << QStringLiteral("thumbnail %1 never on the screen").arg(n);
            return false;
        }
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCoreApplication::processEvents();
    }
    return false;
}

bool WizardWalk::OpenBrowserFolder(TreeView& browser, const QString& category, const QString& subcategory)
{
    const Catalog& catalog = browser.GetCatalog();
    int32_t c = 0;
    // A category is found by its name; an unknown name gives false before anything is clicked.
    while (c < static_cast<int32_t>(catalog.categories.size()) && catalog.GetCategoryName(c) != category)
        ++c;
    if (c == static_cast<int32_t>(catalog.categories.size()))
        return false;
    // Clicks the first row on the screen that holds what is asked for; false when none does.
    const auto clickRow = [&](const std::function<bool(int32_t)>& wanted) {
        QWidget* viewport = browser.viewport();
        for (int y = 0; y < viewport->height(); ++y) {
            const int32_t row = browser.RowAtPoint(QPoint(10, y));
            if (row >= 0 && row < browser.Rows().TotalRows() && wanted(row)) {
                // The click lands two pixels below the first line of the row, at x = 10.
                QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, y + 2));
                return true;
            }
        }
        return false;
    };
    const TreeRows& rows = browser.Rows();
    // The category header is clicked only when another category is open, since a click on an open
    // one might close it.
    if (rows.OpenCategory() != c &&
        !clickRow([&](int32_t row) { return !rows.IsThumbnailRow(row) && !rows.IsSubcategoryRow(row) && rows.CategoryAt(row) == c; }))
        return false;
    int32_t s = 0;
    // An empty subcategory name stops the search at once, so the first subcategory is opened; a
    // category with none gives false.
    while (!subcategory.isEmpty() && s < catalog.GetSubcategoryCount(c) && catalog.GetSubcategoryName(c, s) != subcategory)
        ++s;
    if (s == catalog.GetSubcategoryCount(c))
        return false;
    if (browser.Rows().OpenSubcategory() != s &&
        !clickRow([&](int32_t row) { return browser.Rows().IsSubcategoryRow(row) && browser.Rows().SubcategoryAt(row) == s; }))
        return false;
    // Confirms that the clicks took effect, rather than trusting them.
    return browser.Rows().OpenCategory() == c && browser.Rows().OpenSubcategory() == s;
}

QPoint WizardWalk::ViewPoint(QPointF doc) const
{
    // Document coordinates go to view pixels through the view's own transform, rounded by toPoint.
    QTransform m;
    Frame().View()->DocToViewXform(m);
    return m.map(doc).toPoint();
}

bool WizardWalk::DragInView(QPointF from, const std::vector<QPointF>& through)
{
    DocumentView& view = *Frame().View();
    std::vector<QPoint> points;
    for (const QPointF& p : through)
        points.push_back(ViewPoint(p));
    // The player has to exist before the press, because the view's drag loop runs inside
    // mousePress and the player's timer feeds it from there.
    DragPlayer player(view, points);
    const QPoint start = ViewPoint(from);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, start);
    // A release at the end point follows in every case, so the button is not left down; with no
    // points it is sent at the start.
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, points.empty() ? start : points.back());
    // False when the view never grabbed the mouse, since then the player sent nothing.
    return player.Finished();
}

bool WizardWalk::DragCropCorner(QPointF by)
{
    const Layer* layer = g_document->GetSelectedLayer();
    if (!layer)
        return false;
    // The crop corner is stored as a fraction of the layer's size: cropTopLeft (0.25, 0.1) on a
    // 400 by 300 layer gives (100, 30).
    const QPointF corner(layer->cropTopLeft.x * layer->size.x, layer->cropTopLeft.y * layer->size.y);
    // The drag passes the halfway point first, so the view sees a move before the end.
    return DragInView(corner, {corner + by / 2, corner + by});
}

bool WizardWalk::MoveSelectedLayer(QPointF by)
{
    const Layer* layer = g_document->GetSelectedLayer();
    if (!layer)
        return false;
    // The drag starts at the layer's position, taken as its middle.
    const QPointF middle(layer->position.x, layer->position.y);
    return DragInView(middle, {middle + by / 2, middle + by});
}

bool WizardWalk::ClickLayerRow(int row)
{
    QTreeWidget& list = *Frame().Layers()->List();
    QTreeWidgetItem* item = list.topLevelItem(row);
    if (!item)
        return false;
    // The pointer goes there first, as a person's hand takes it: the panel asks where the pointer is.
    const QPoint at = list.visualItemRect(item).center();
    QCursor::setPos(list.viewport()->mapToGlobal(at));
    QTest::mouseMove(list.viewport(), at);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    // Success means the document's selected index now equals the clicked row.
    return Settle([row] { return g_document->selectedIndex == row; });
}

bool WizardWalk::DragLayerRow(int from, int to)
{
    const QTreeWidget& list = *Frame().Layers()->List();
    if (!list.topLevelItem(from) || !list.topLevelItem(to))
        return false;
    // Both rows exist here, so true is returned whatever the panel did; callers have to check the
    // document.
    HoldLayerRowDragged(from, to);  // a row the panel refuses is pressed and released all the same
    ReleaseLayerRow(to);
    return true;
}

bool WizardWalk::HoldLayerRowDragged(int from, int to)
{
    LayerView& panel = *Frame().Layers();
    QTreeWidget& list = *panel.List();
    QTreeWidgetItem* fromItem = list.topLevelItem(from);
    QTreeWidgetItem* toItem = list.topLevelItem(to);
    if (!fromItem || !toItem)
        return false;
    QWidget* viewport = list.viewport();
    const QPoint start = list.visualItemRect(fromItem).center();
    QTest::mouseMove(viewport, start);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // A small first move toward the target starts the drag before the pointer jumps onto the
    // target row.
    QTest::mouseMove(viewport, start + QPoint(0, to >= from ? 8 : -8));
    QTest::mouseMove(viewport, list.visualItemRect(toItem).center());
    // True while the panel holds the drag; the button stays down until ReleaseLayerRow.
    return panel.IsDragging();
}

void WizardWalk::ReleaseLayerRow(int row)
{
    QTreeWidget& list = *Frame().Layers()->List();
    QTreeWidgetItem* item = list.topLevelItem(row);
    // A row that does not exist is released at (1, 1) of the viewport, so the button still comes
    // up.
    const QPoint at = item ? list.visualItemRect(item).center() : QPoint(1, 1);
    QTest::mouseMove(list.viewport(), at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
}

bool WizardWalk::PressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A person's key comes after the program has done what was pending (a window's activation, say);
    // then it goes to the widget with the focus, else to the active window, as the keyboard sends it.
    QCoreApplication::processEvents();
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target) {
        told << QStringLiteral("no window takes the key");
        return false;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    return true;
}

bool WizardWalk::ChooseMenuItem(const QString& menuTitle, const QString& itemText)
{
    QMenuBar& bar = *Frame().MenuBar();
    // Menu texts are compared without mnemonics or shortcut text: "&Save\tCtrl+S" becomes "Save".
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0); };
    for (QAction* title : bar.actions()) {
        if (plain(title->text()) != menuTitle || !title->menu())
            continue;
        QMenu& menu = *title->menu();
        // The menu is opened by a click on its title in the bar, as a person would, and the item
        // is clicked only once the menu is visible.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        if (!Settle([&] { return menu.isVisible(); }))
            return false;
        for (QAction* item : menu.actions()) {
            if (plain(item->text()) == itemText) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
                return true;
            }
        }
        QStringList items;
        for (QAction* item : menu.actions())
            items << plain(item->text());
        // A missing item is recorded with all the items that were there, and the menu is closed so
        // the walk can go on.
        told << QStringLiteral("no item \"%1\" in %2: %3").arg(itemText, menuTitle, items.join(QStringLiteral(", ")));
        menu.close();
        return false;
    }
    // No matching title gives false without a note in told.
    return false;
}

QWidget* WizardWalk::Control(QDialog& dialog, int id)
{
    // Dialog controls carry their id as their object name; id 1 is found as "1".
    return dialog.findChild<QWidget*>(QString::number(id));
}

void WizardWalk::ClickControl(QDialog& dialog, int id)
{
    // An id that is not a button is ignored without a note.
    if (auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id)))
        QTest::mouseClick(button, Qt::LeftButton);
}

void WizardWalk::TypeFileName(QDialog& dialog, const QString& path)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return;
    // Ctrl+A and Delete clear any name already in the box before the path is typed, and Return
    // accepts the dialog.
    QTest::mouseClick(edit, Qt::LeftButton);  // the name box takes the focus
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, path);
    QTest::keyClick(edit, Qt::Key_Return);
}

QImage WizardWalk::GrabView(const QString& name) const
{
    // The view is captured as it is on the screen, and a copy is saved under the "walk-" prefix.
    const QImage image = Frame().View()->grab().toImage();
    SaveForALook(image, QStringLiteral("walk-") + name);
    return image;
}

QImage WizardWalk::Render(const QString& name) const
{
    // The document writes the picture to the test path and it is read back; a failed save gives a
    // null image.
    return g_document->SavePicture(Path(name)) ? QImage(Path(name)) : QImage();
}

bool WizardWalk::AllLoaded()
{
    // False without a document or scene, and while the scene or any layer still has a pending
    // task.
    if (!g_document || !g_document->scene || g_document->scene->pendingTask)
        return false;
    // The layers form a ring with the document's layers member as its head, so the loop ends on
    // getting back to it.
    for (const Node* node = g_document->layers.next; node != &g_document->layers; node = node->next) {
        if (static_cast<const Layer*>(node)->pendingTask)
            return false;
    }
    return true;
}

bool WizardWalk::ChooseScene(int32_t n)
{
    return ClickThumbnail(*Frame().Scenes(), n) &&
           Settle([] { return g_document->step == StepSceneChosen && AllLoaded(); });
}

bool WizardWalk::ChooseOwnFace(const QString& path)
{
    // The script is queued before the press, since the file dialog opens during it.
    Answer([path](QDialog& dialog) { TypeFileName(dialog, path); });
    return PressNextStep(StepChooseFace) && Settle([] { return g_document->step == StepFaceChosen && AllLoaded(); });
}

bool WizardWalk::AddLayer(TreeView& browser, int32_t n)
{
    // The count is taken before the click, and success means exactly one more layer, fully loaded.
    const int32_t count = g_document->layers.GetCount();
    return ClickThumbnail(browser, n) &&
           Settle([&] { return g_document->layers.GetCount() == count + 1 && AllLoaded(); });
}

bool WizardWalk::AddAccessory(int32_t n)
{
    return AddLayer(*Frame().Accessories(), n);
}

bool WizardWalk::AddBubble(int32_t n)
{
    return AddLayer(*Frame().Bubbles(), n);
}

bool WizardWalk::EditBubbleText(const QString& text)
{
    const Layer* bubble = g_document->GetSelectedLayer();
    if (!bubble)
        return false;
    Answer([text](QDialog& dialog) {
        auto* edit = qobject_cast<QPlainTextEdit*>(Control(dialog, InputBox::EditId));
        if (!edit)
            return;
        QTest::mouseClick(edit, Qt::LeftButton);  // the text field takes the focus
        // The text is split on newlines, and Return is typed between the lines, never after the
        // last one.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
        ClickControl(dialog, OkId);
    });
    const QPoint at = ViewPoint({bubble->position.x, bubble->position.y});
    // A double click on the bubble's position opens its text box.
    QTest::mouseDClick(Frame().View(), Qt::LeftButton, Qt::NoModifier, at);
    // True once the script has been used, meaning a dialog did come up.
    return m_scripts.empty();
}

bool WizardWalk::AutoAdjustColour()
{
    Answer([](QDialog& dialog) {
        ClickControl(dialog, ColorBox::AutoAdjustId);
        ClickControl(dialog, OkId);
    });
    // Auto adjust is clicked before OK, so the adjusted colours are the ones accepted.
    return PressToolButton(CommandId::ChangeColor) && m_scripts.empty();
}

bool WizardWalk::SavePicture(const QString& path)
{
    Answer([path](QDialog& dialog) { TypeFileName(dialog, path); });
    // Success also needs the file to exist at the path typed.
    return PressExportButton(ExportDialog::SavePictureId) && m_scripts.empty() && QFileInfo::exists(path);
}

bool WizardWalk::SaveProject(const QString& path)
{
    Answer([path](QDialog& dialog) { TypeFileName(dialog, path); });
    // A saved project must also leave the document unmodified.
    return PressExportButton(ExportDialog::SaveProjectId) && m_scripts.empty() && QFileInfo::exists(path) &&
           !g_document->IsModified();
}

bool WizardWalk::SendPicture(const QStringList& fields)
{
    if (fields.size() != 4)
        return false;
    // told is counted before sending, because any message box or unexpected dialog adds a line to
    // it.
    const int before = told.size();
    Answer([fields](QDialog& dialog) {
        // The four fields go in this order: name, from, subject and first friend.
        const int ids[] = {MailBox::NameId, MailBox::FromId, MailBox::SubjectId, MailBox::FirstFriendId};
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(Control(dialog, ids[i]), fields[i]);
        QTest::keyClick(Control(dialog, MailBox::FirstFriendId), Qt::Key_Return);  // Send, the default button
    });
    // Sent without a message: a failure is told in a message box.
    return PressExportButton(ExportDialog::SendPictureId) && m_scripts.empty() && told.size() == before;
}

bool WizardWalk::Exit()
{
    // Exiting counts as done once the main window is hidden.
    return ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Exit")) && Settle([&] { return !Frame().isVisible(); });
}
