// File > Open Project as a person meets it: what the window shows while each tip and message is up.
#include "WizardWalk.h"

#include "support/Bytes.h"
#include "support/LayerPictures.h"
#include "support/TestFiles.h"

#include "engine/document/Document.h"
#include "engine/document/WizardState.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerInfo.h"
#include "engine/layers/LayerKind.h"
#include "shell/LayerView.h"
#include "shell/MainFrame.h"
#include "shell/Tutor.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QtEndian>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// One line for what comes up: the tip's number or the message's first line, then the window's title, the
// layers panel's rows and which of its buttons (Up, Down, Delete) stand enabled.
QString Describe(WizardWalk& walk, QDialog& dialog)
{
    QString what;
    if (auto* tip = dynamic_cast<Tutor*>(&dialog))
        what = QStringLiteral("tip %1").arg(tip->m_tip);
    else if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        what = box->text().section(QLatin1Char('\n'), 0, 0);
    LayerView& panel = *walk.Frame().Layers();
    QString buttons;
    buttons += panel.UpButton()->isEnabled() ? QLatin1Char('U') : QLatin1Char('-');
    buttons += panel.DownButton()->isEnabled() ? QLatin1Char('D') : QLatin1Char('-');
    buttons += panel.DeleteButton()->isEnabled() ? QLatin1Char('X') : QLatin1Char('-');
    return QStringLiteral("%1 | %2 | rows %3 | %4")
        .arg(what, walk.Frame().windowTitle())
        .arg(panel.List()->topLevelItemCount())
        .arg(buttons);
}

// The walk started and taken to the last step with a hat (and a bubble) chosen, then saved as name: the
// file's bytes, none when a step failed.
QByteArray SavedFinishedProject(WizardWalk& walk, const QString& name, bool bubble)
{
    const QString path = walk.Path(name);
    const bool saved = walk.Start() && walk.WalkTo(StepAccessories) && walk.AddAccessory(0) &&
                       (!bubble || (walk.WalkTo(StepBubble) && walk.AddBubble(0))) && walk.WalkTo(StepFinish) &&
                       walk.SaveProject(path);
    return saved ? ReadFile(path) : QByteArray();
}

// File > item with path typed into its file dialog; true once the file is there and every layer's content
// has come.
bool ThroughFileMenu(WizardWalk& walk, const char* item, const QString& path)
{
    walk.Answer([&](QDialog& dialog) { WizardWalk::TypeFileName(dialog, path); });
    return walk.ChooseMenuItem("File", item) && walk.PendingAnswers() == 0 && QFileInfo::exists(path) &&
           WizardWalk::Settle([] { return WizardWalk::AllLoaded(); });
}

// A finished project opened with File > Open Project over the composition it was saved from: the step's
// tip comes once the open has finished (the layers there, the title the file's, any message given).
TEST(OpenProjectTest, RegressionTheTipOfAnOpenedProjectWaitsUntilTheOpenHasFinished)
{
    WizardWalk walk;
    const QByteArray saved = SavedFinishedProject(walk, QStringLiteral("finished.smg"), false);
    ASSERT_FALSE(saved.isEmpty());
    const int rows = g_document->layers.GetCount();
    ASSERT_GE(rows, 2);
    const QString all = QStringLiteral("| rows %1 | ").arg(rows);  // the accessory, last, selected: Up and Delete
    const auto endsEarly = [&](const QString& name) {
        return QStringList{"\"" + walk.Path(name) + "\" ends early. Only the part before that point was opened. | " +
                               name + " - Snapmingle " + all + "U-X",
                           "tip 10 | " + name + " - Snapmingle " + all + "U-X"};
    };

    LayerInfo hat;
    hat.kind = LayerKindAccessory;
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList shown;  // every tip and message, in order
    } const cases[] = {
        {"whole", saved, {"tip 10 | whole.smg - Snapmingle " + all + "U-X"}},
        // Cut inside a last record's common part: the layers before it, told, then the tip.
        {"early", saved + CommonPart(LayerFlagsAccessory, 0, hat).Get().left(10), endsEarly("early.smg")},
        // A picture block cut short: the layers before it, told, then the tip.
        {"damaged", saved + CommonPart(LayerFlagsFace, 0, LayerInfo()).Str("IMG").U32(50).Append("\x89PNG").Get(),
         endsEarly("damaged.smg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = walk.Path(QStringLiteral("%1.smg").arg(c.name));
        WriteFile(path, c.bytes);
        QStringList shown;
        walk.onShown = [&](QDialog& dialog) { shown << Describe(walk, dialog); };
        const bool opened = ThroughFileMenu(walk, "Open Project...", path);
        walk.onShown = nullptr;
        ASSERT_TRUE(opened);
        EXPECT_EQ(shown, c.shown);
    }
    walk.End();
}

// The layers panel's rows, back to front.
QStringList Rows(WizardWalk& walk)
{
    QStringList rows;
    const QTreeWidget& list = *walk.Frame().Layers()->List();
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows << list.topLevelItem(i)->text(0);
    return rows;
}

// Where the last picture block of a project begins (its "IMG" tag) and ends (the end of its PNG).
std::pair<qsizetype, qsizetype> LastPictureBlock(const QByteArray& project)
{
    const qsizetype at = project.lastIndexOf(QByteArray("\xFF\xFE\xFF\x03I\0M\0G\0", 10));
    if (at < 0 || at + 14 > project.size())
        return {-1, -1};
    return {at, at + 14 + qFromLittleEndian<uint32_t>(project.constData() + at + 10)};
}

// An accessory chosen while the content server was away ("Load Failed."), moved, turned and saved came back
// from the project too big once its picture arrived: it kept the scale fitted to the placeholder. It now
// takes the size a fresh one has, where it was moved, turned as it was; from the server or from the cache.
TEST(OpenProjectTest, RegressionAnItemSavedWhileItHadFailedArrivesAtItsFittedSize)
{
    WizardWalk walk;
    ASSERT_TRUE(walk.Start());
    ASSERT_TRUE(walk.WalkTo(StepAccessories));
    walk.Library().Stop();
    ASSERT_TRUE(walk.AddAccessory(1));
    Layer* failed = g_document->GetSelectedLayer();
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(failed->LoadFailed());
    ASSERT_TRUE(walk.MoveSelectedLayer({-60, 40}));
    for (int press = 0; press < 3; ++press)
        ASSERT_TRUE(walk.PressKey(Qt::Key_BracketRight, Qt::ControlModifier));
    const PointF moved = failed->position;
    const Angle turned = failed->angle;
    ASSERT_NE(turned, 0);
    const int32_t index = g_document->selectedIndex;
    const QString path = walk.Path(QStringLiteral("failed.smg"));
    walk.Answer([&](QDialog& dialog) { WizardWalk::TypeFileName(dialog, path); });
    ASSERT_TRUE(walk.PressKey(Qt::Key_S, Qt::ControlModifier));
    ASSERT_EQ(walk.PendingAnswers(), 0);
    ASSERT_TRUE(walk.Library().Restart());

    walk.messageReply = QMessageBox::No;  // the fresh accessory below is not saved
    for (const char* from : {"the server", "the cache"}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(ThroughFileMenu(walk, "Open Project...", path));
        Layer* arrived = g_document->layers.GetAt(index);
        ASSERT_NE(arrived, nullptr);
        ASSERT_FALSE(arrived->LoadFailed());
        EXPECT_EQ(arrived->position, moved);
        EXPECT_EQ(arrived->angle, turned);
        const PointF size = arrived->size;
        const PointF scale = arrived->scale;
        // A fresh one, fitted as it arrives at once from the cache.
        ASSERT_TRUE(walk.AddAccessory(1));
        const Layer& fresh = *g_document->GetSelectedLayer();
        ASSERT_NE(&fresh, arrived);
        EXPECT_EQ(fresh.size, size);
        EXPECT_NEAR(scale.x, fresh.scale.x, fresh.scale.x * 1e-5f);
        EXPECT_NEAR(scale.y, fresh.scale.y, fresh.scale.y * 1e-5f);
    }
    EXPECT_EQ(walk.told.size(), 1) << walk.told.join('\n').toStdString();  // the save question of the second open
    walk.End();
}

// The walk's own project, damaged as files are: the face's picture block taken out (the hat's record then
// stands where it belongs), the file cut inside that block, its PNG's bytes spoiled. Each opens with the
// layers before the damage and says where it is, or, for the spoiled picture, which layer's picture could
// not be read; no layer is named with another record's bytes; Save As writes a file that reopens as the
// same layers, the spoiled picture's bytes kept as they were.
TEST(OpenProjectTest, RegressionADamagedProjectKeepsWhatItHoldsAndNeverShowsOrSavesNonsense)
{
    WizardWalk walk;
    const QByteArray saved = SavedFinishedProject(walk, QStringLiteral("walk.smg"), true);
    ASSERT_FALSE(saved.isEmpty());
    const QStringList names = Rows(walk);
    int face = 0;
    while (face < names.size() && g_document->layers.GetAt(face)->flags != LayerFlagsFace)
        ++face;
    ASSERT_EQ(face, names.size() - 3);  // then the hat and the bubble
    const auto [block, end] = LastPictureBlock(saved);
    ASSERT_GT(block, 0);
    ASSERT_LT(end, saved.size());  // the hat and the bubble follow
    QByteArray spoiled = saved;
    for (qsizetype i = block + 14 + 33; i < end - 12; ++i)  // past the PNG's signature and header
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);

    const QString damagedText = QStringLiteral("Snapmingle: \"%1\" is damaged from one point on. Only the part "
                                               "before that point was opened.");
    const QString earlyText = QStringLiteral("Snapmingle: \"%1\" ends early. Only the part before that point was "
                                             "opened.");
    const QString unreadText = QStringLiteral("Snapmingle: The picture of the layer \"%1\" could not be read. The "
                                              "layer shows \"Load Failed.\", and saving the project keeps the "
                                              "picture's stored data as it is.").arg(names[face]);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString told;   // %1 the path
        int rows;       // the layers kept, from the back
        bool reopened;  // told again when the saved copy is opened
    } const cases[] = {
        {"missing", saved.left(block) + saved.mid(end), damagedText, face, false},
        {"cut", saved.left((block + end) / 2), earlyText, face, false},
        {"spoiled", spoiled, unreadText, static_cast<int>(names.size()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = walk.Path(QStringLiteral("%1.smg").arg(c.name));
        WriteFile(path, c.bytes);
        walk.told.clear();
        ASSERT_TRUE(ThroughFileMenu(walk, "Open Project...", path));
        EXPECT_EQ(walk.told, QStringList{c.told.arg(path)});
        EXPECT_EQ(Rows(walk), names.mid(0, c.rows));
        EXPECT_EQ(g_document->step, StepFinish);
        walk.GrabView(QStringLiteral("damaged-%1").arg(c.name));
        if (c.rows > face) {
            EXPECT_TRUE(g_document->layers.GetAt(face)->LoadFailed());
            EXPECT_FALSE(g_document->layers.GetAt(face + 1)->LoadFailed());
        }

        const QString again = walk.Path(QStringLiteral("%1-again.smg").arg(c.name));
        walk.told.clear();
        ASSERT_TRUE(ThroughFileMenu(walk, "Save Project As...", again));
        EXPECT_TRUE(walk.told.isEmpty()) << walk.told.join('\n').toStdString();
        if (c.reopened) {
            EXPECT_TRUE(ReadFile(again).contains(spoiled.mid(block, end - block)));
        }
        ASSERT_TRUE(ThroughFileMenu(walk, "Open Project...", again));
        EXPECT_EQ(walk.told, c.reopened ? QStringList{c.told.arg(again)} : QStringList());
        EXPECT_EQ(Rows(walk), names.mid(0, c.rows));
    }
    walk.End();
}

} // namespace
