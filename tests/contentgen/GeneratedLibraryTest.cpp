/*
 * Builds a whole content library once per test suite into a temporary folder with
 * ContentGenerator. It reads back the three index files with the program's own Catalog, then
 * checks the files the indexes list against what the program expects of them: scene photos and
 * their backgrounds, thumbnails, accessory PNGs, bubble metafiles, scrambled resource pictures and
 * the web pages. Suite-wide state is set up in SetUpTestSuite before any test runs: the folder,
 * the generator's Summary, the listings it wrote and the parsed catalogues. Later tests read that
 * state without changing it. A few tests generate a second library into their own folder to
 * compare bytes, or serve the first tree through ContentServer. Others load a scene into a
 * Document to check what a user would see.
 */
#include "MetafileCheck.h"
#include "tests/metafile/PixelCompare.h"
#include "engine/base/AppPaths.h"
#include "engine/base/Scramble.h"
#include "engine/document/Document.h"
#include "engine/layers/ImageMeta.h"
#include "engine/layers/ImageReference.h"
#include "library/catalog/Catalog.h"
#include "support/SceneSkin.h"
#include "support/ScopedAppPaths.h"
#include "support/TestFiles.h"
#include "support/PageLinks.h"
#include "support/TestPictures.h"
#include "tools/contentgen/BubbleShape.h"
#include "tools/contentgen/ResourceArt.h"
#include "tools/contentgen/ContentGenerator.h"
#include "tools/contentgen/SceneArt.h"
#include "tools/contentgen/SitePages.h"
#include "tools/contentgen/Thumbnail.h"
#include "tools/contentserver/ContentServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <uemf.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Every file below a folder by its relative path, with its bytes.
std::map<QString, QByteArray> Files(const QString& root)
{
    // Keyed by the path relative to root, so two trees generated into different folders can be
    // compared entry by entry.
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a stray dot file in the tree also shows up in the
    // exact-contents check.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = ReadFile(path);
    }
    return files;
}

// The items of subcategory s of category c.
std::vector<FileItem> ItemsOf(const Catalog& catalog, int32_t c, int32_t s)
{
    // A subcategory's items are consecutive in the items vector, starting at
    // GetSubcategoryFirstItem; a first index of 5 and a count of 3 take items 5, 6 and 7.
    const auto first = catalog.items.begin() + catalog.GetSubcategoryFirstItem(c, s);
    return std::vector<FileItem>(first, first + catalog.GetItemCount(c, s));
}

// Every item of every subcategory of category c.
std::vector<FileItem> ItemsOf(const Catalog& catalog, int32_t c)
{
    // Joins the subcategories in order, so the result keeps the file order of category c.
    std::vector<FileItem> items;
    for (int32_t s = 0; s < catalog.GetSubcategoryCount(c); ++s) {
        const std::vector<FileItem> own = ItemsOf(catalog, c, s);
        items.insert(items.end(), own.begin(), own.end());
    }
    return items;
}

class GeneratedLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder must exist before Tree() or Program() is called, because both dereference
        // s_folder.
        s_folder = std::make_unique<QTemporaryDir>();
        // Generated once for the whole suite; s_summary holds the generator's counts, which the
        // tests compare against what they find on disk.
        ASSERT_TRUE(Generate(Tree(), Program(), QString::fromLatin1(AppPaths::DefaultServerUrl), &s_summary));
        for (const char* name : {"EncList", "ThumbsA", "ThumbsB"})
            s_index[QString::fromLatin1(name)] = Index(Tree(), QString::fromLatin1(name));
    }
    static void TearDownTestSuite()
    {
        s_index.clear();
        s_folder.reset();
    }

    static bool Generate(const QString& tree, const QString& program, const QString& baseUrl,
                         ContentGenerator::Summary* summary = nullptr)
    {
        // The input pictures come from the build's SMG_CONTENTGEN_INPUT folder; only the output
        // folders and the base address vary between calls.
        ContentGenerator generator({QStringLiteral(SMG_CONTENTGEN_INPUT), tree, program, baseUrl});
        const bool done = generator.Run();
        EXPECT_TRUE(done) << generator.ErrorText().toStdString();
        // Counts are copied only when a summary is asked for, so later generations do not
        // overwrite the suite's s_summary.
        if (summary)
            *summary = generator.Counts();
        // Only a successful run into the suite's own tree records the written listings, so the
        // extra generations made by other tests leave s_written alone.
        if (done && tree == Tree())
            s_written = generator.Indexes();
        return done;
    }

    static QString Tree() { return s_folder->filePath(QStringLiteral("tree")); }
    static QString Program() { return s_folder->filePath(QStringLiteral("program")); }
    static QString InTree(const QString& relative) { return Tree() + QLatin1Char('/') + relative; }

    // The index read by the program's catalogue; its thumbnails are not fetched (no request queue).
    static std::unique_ptr<Catalog> Index(const QString& tree, const QString& name)
    {
        // The scene index keeps its thumbnails under Thumbs, while each of the other two keeps
        // them in a folder named after the index.
        const QString folder = name == QLatin1String("EncList") ? QStringLiteral("Thumbs") : name;
        auto catalog = std::make_unique<Catalog>(name, folder);
        EXPECT_TRUE(catalog->Parse(tree + QLatin1Char('/') + name + QStringLiteral(".txt"))) << name.toStdString();
        return catalog;
    }

    // These look-ups with operator[] expect SetUpTestSuite to have filled s_index under exactly
    // these three names.
    static const Catalog& Scenes() { return *s_index[QStringLiteral("EncList")]; }
    static const Catalog& Accessories() { return *s_index[QStringLiteral("ThumbsA")]; }
    static const Catalog& Bubbles() { return *s_index[QStringLiteral("ThumbsB")]; }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    static inline ContentGenerator::Summary s_summary;
    // Keyed by index file name including ".txt", as the look-up in the first test shows.
    static inline std::map<QString, CatalogWriter::Listing> s_written;
    static inline std::map<QString, std::unique_ptr<Catalog>> s_index;
};

TEST_F(GeneratedLibraryTest, IndexesParseExactlyAsTheGeneratorWroteThem)
{
    // Every listing written must have a parsed catalogue, and the other way round.
    ASSERT_EQ(s_written.size(), s_index.size());
    for (const auto& [name, catalog] : s_index) {
        const CatalogWriter::Listing& written = s_written.at(name + QStringLiteral(".txt"));
        // Walked as the browsers walk it: categories, their subcategories, their items.
        std::vector<CatalogWriter::Listed> parsed;
        for (int32_t c = 0; c < static_cast<int32_t>(catalog->categories.size()); ++c) {
            for (int32_t s = 0; s < catalog->GetSubcategoryCount(c); ++s) {
                for (const FileItem& item : ItemsOf(*catalog, c, s)) {
                    const Rect& r = item.rect;
                    // Catalogue rectangles hold left, top, right and bottom, and QRect takes a
                    // width and a height; left 10 and right 50 give a width of 40.
                    parsed.push_back({catalog->GetCategoryName(c), catalog->GetSubcategoryName(c, s), item.first,
                                      item.name, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)});
                }
            }
        }
        ASSERT_EQ(parsed.size(), written.items.size()) << name.toStdString();
        // The walk's count must also equal the catalogue's whole item list, so no item was parsed
        // outside every subcategory.
        ASSERT_EQ(catalog->items.size(), written.items.size()) << name.toStdString();
        for (size_t i = 0; i < parsed.size(); ++i) {
            const CatalogWriter::Listed& a = parsed[i];
            const CatalogWriter::Listed& b = written.items[i];
            EXPECT_EQ(a.category, b.category) << name.toStdString() << " item " << i;
            EXPECT_EQ(a.subcategory, b.subcategory) << name.toStdString() << " item " << i;
            EXPECT_EQ(a.number, b.number) << name.toStdString() << " item " << i;
            EXPECT_EQ(a.name, b.name) << name.toStdString() << " item " << i;
            EXPECT_EQ(a.rect, b.rect) << name.toStdString() << " item " << i;
        }
        EXPECT_EQ(catalog->defaultScene, written.defaultScene) << name.toStdString();
        EXPECT_EQ(catalog->defaultFace, written.defaultFace) << name.toStdString();
        // Every item sits in a category: the walk above reached each one.
        for (int32_t i = 0; i < static_cast<int32_t>(catalog->items.size()); ++i) {
            int32_t c = -1;
            int32_t s = -1;
            // Locate must find a category and subcategory for each item index, whatever it writes
            // into c and s.
            EXPECT_TRUE(catalog->Locate(i, c, s)) << name.toStdString() << " item " << i;
        }
    }
}

TEST_F(GeneratedLibraryTest, IndexFilesAreScrambledUtf8WithNothingHiddenOrRegrouped)
{
    for (const auto& [name, catalog] : s_index) {
        const QString file = name + QStringLiteral(".txt");
        const QByteArray stored = ReadFile(InTree(file));
        // The reader must undo the scrambling; the stored bytes must differ from the plain text,
        // so nothing was written in the clear.
        const std::optional<QByteArray> plain = ReadScrambledFile(InTree(file));
        ASSERT_TRUE(plain);
        EXPECT_NE(stored, *plain) << "stored scrambled";
        EXPECT_TRUE(plain->startsWith('<')) << name.toStdString();
        // A round trip through QString keeps only valid UTF-8 unchanged, so any malformed byte
        // sequence fails here.
        EXPECT_TRUE(QString::fromUtf8(*plain).toUtf8() == *plain) << "valid UTF-8";
        // One tag a line, and the reader finds every one of them: no quote hid a tag.
        const qsizetype lines = plain->count('\n');
        // One line per category, subcategory and item, plus one for each default that is set;
        // every newline is matched by a tag the parser kept.
        EXPECT_EQ(static_cast<size_t>(lines), catalog->categories.size() + catalog->subcategories.size() +
                                                  catalog->items.size() + (catalog->defaultScene != -1) +
                                                  (catalog->defaultFace != -1));
        // With no apostrophes at all in the file, no quoted span can swallow a tag.
        EXPECT_EQ(plain->count('\''), 0);
        // Every category has subcategories, every subcategory items, in file order.
        ASSERT_FALSE(catalog->categories.empty());
        for (int32_t c = 0; c < static_cast<int32_t>(catalog->categories.size()); ++c) {
            EXPECT_GT(catalog->GetSubcategoryCount(c), 0) << name.toStdString() << " category " << c;
            for (int32_t s = 0; s < catalog->GetSubcategoryCount(c); ++s)
                EXPECT_GT(catalog->GetItemCount(c, s), 0) << name.toStdString() << " subcategory " << s;
        }
        std::set<int> numbers;
        for (const FileItem& item : catalog->items) {
            // set::insert reports false for a number already seen, so every item number must be
            // unique, and positive as well.
            EXPECT_TRUE(numbers.insert(item.first).second) << "item " << item.first << " twice";
            EXPECT_GT(item.first, 0);
            EXPECT_FALSE(item.name.isEmpty());
        }
    }
}

TEST_F(GeneratedLibraryTest, SceneIndexOpensOnScenesAndNamesTheAddresses)
{
    const Catalog& index = Scenes();
    ASSERT_GE(index.categories.size(), 3u);
    EXPECT_EQ(index.categories[2].name, QStringLiteral("Scenes"));
    // A missing default would read -1, so the defaults must be set and must also be items of this
    // index, as checked after the loop.
    ASSERT_EQ(index.defaultScene, 101);
    EXPECT_EQ(index.defaultFace, 201);
    std::set<int> numbers;
    for (const FileItem& item : index.items) {
        numbers.insert(item.first);
        EXPECT_EQ(item.name, QStringLiteral("http://127.0.0.1:8468/Scenes/%1.jpg").arg(item.first));
        // The browser's caption leaves out the first seven characters.
        EXPECT_EQ(item.name.mid(7), QStringLiteral("127.0.0.1:8468/Scenes/%1.jpg").arg(item.first));
    }
    EXPECT_TRUE(numbers.count(index.defaultScene));
    EXPECT_TRUE(numbers.count(index.defaultFace));
    // Every item (the faces too: the browser offers them as scenes) has a background of the same number
    // and the same size.
    for (const FileItem& item : index.items) {
        // The photo lies on its background only when both have the same size once loaded.
        ImageReference photo, background;
        ASSERT_TRUE(photo.Load(InTree(QStringLiteral("Scenes/%1.jpg").arg(item.first)), true));
        // Backgrounds are named by the item number padded to four digits with zeros: 101 becomes
        // 0101.
        ASSERT_TRUE(background.Load(InTree(QStringLiteral("BGs/%1.bki").arg(item.first, 4, 10, QLatin1Char('0'))),
                                    true))
            << item.first;
        // Both are loaded with enlarging on, as the program loads them, so their sizes are
        // compared after any enlarging.
        EXPECT_EQ(background.width, photo.width) << item.first;
        EXPECT_EQ(background.height, photo.height) << item.first;
        const QSize stored = QImage(InTree(QStringLiteral("Scenes/%1.jpg").arg(item.first))).size();
        // The item's rectangle is the photo's stored size before any enlarging.
        EXPECT_EQ(item.rect, (Rect{0, 0, stored.width(), stored.height()})) << item.first;
    }
    // Category 2 holds the scenes; every other item counts as a face, so the total must be scenes
    // plus faces.
    EXPECT_EQ(static_cast<int>(ItemsOf(index, 2).size()), s_summary.scenes);
    EXPECT_EQ(static_cast<int>(index.items.size()), s_summary.scenes + s_summary.faces);
    // Exactly one background per item, so the folder holds no background that no item uses.
    EXPECT_EQ(QDir(InTree(QStringLiteral("BGs"))).entryList(QDir::Files).size(), index.items.size());
}

TEST_F(GeneratedLibraryTest, EveryItemHasItsContentAndThumbnail)
{
    int thumbnails = 0;
    for (const auto& [name, index] : s_index) {
        // The same folder choice that Index makes, so each catalogue's thumbnails are looked up
        // where the program would look for them.
        const QString folder = name == QLatin1String("EncList") ? QStringLiteral("Thumbs") : name;
        for (const FileItem& item : index->items) {
            const QByteArray thumbnail = ReadFile(InTree(QStringLiteral("%1/%2.jpg").arg(folder).arg(item.first)));
            // Checks the file's leading bytes as well as decoding it, so content that decodes but
            // is stored in another format fails.
            EXPECT_TRUE(thumbnail.startsWith("\xFF\xD8\xFF")) << folder.toStdString() << " " << item.first;
            const QImage picture = DecodedPicture(thumbnail, "JPEG");
            ASSERT_FALSE(picture.isNull()) << item.first;
            EXPECT_LE(picture.width(), Thumbnail::MaxWidth);
            EXPECT_LE(picture.height(), Thumbnail::MaxHeight);
            // Scaled to fit within the maximum box, so at least one side fills its limit exactly
            // and the other lies within its limit.
            EXPECT_TRUE(picture.width() == Thumbnail::MaxWidth || picture.height() == Thumbnail::MaxHeight);
            ++thumbnails;
        }
    }
    // The count over all three catalogues must match what the generator reports writing.
    EXPECT_EQ(thumbnails, s_summary.thumbnails);

    for (const FileItem& item : Scenes().items) {
        const QByteArray jpeg = ReadFile(InTree(QStringLiteral("Scenes/%1.jpg").arg(item.first)));
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
        EXPECT_FALSE(DecodedPicture(jpeg, "JPEG").isNull()) << item.first;
    }
    for (const FileItem& item : Accessories().items) {
        const QByteArray png = ReadFile(InTree(QStringLiteral("Accessories/%1.png").arg(item.first)));
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage picture = DecodedPicture(png, "PNG");
        ASSERT_TRUE(picture.hasAlphaChannel()) << item.first;
        int transparent = 0, opaque = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                transparent += qAlpha(picture.pixel(x, y)) == 0 ? 1 : 0;
                opaque += qAlpha(picture.pixel(x, y)) == 255 ? 1 : 0;
            }
        }
        const int area = picture.width() * picture.height();
        EXPECT_GT(transparent, area / 10) << item.first;
        EXPECT_GT(opaque, area / 10) << item.first;
        // An accessory's rectangle starts at the origin and ends at the picture's own width and
        // height.
        EXPECT_EQ(item.rect.right, picture.width());
        EXPECT_EQ(item.rect.bottom, picture.height());
    }
    // An accessory layer is named after its subcategory: singular titles, no two the same.
    std::set<QString> titles;
    // Subcategory names must be unique, since an accessory layer takes its name from its
    // subcategory.
    for (const FileItem& subcategory : Accessories().subcategories)
        EXPECT_TRUE(titles.insert(subcategory.name).second);
    EXPECT_EQ(static_cast<int>(Accessories().items.size()), s_summary.accessories);
}

TEST_F(GeneratedLibraryTest, BubblesAreMetafilesWithTheirTextInsideTheBounds)
{
    ASSERT_EQ(static_cast<int>(Bubbles().items.size()), s_summary.bubbles);
    for (const FileItem& item : Bubbles().items) {
        const QString path = InTree(QStringLiteral("Bubbles/%1.emf").arg(item.first));
        const std::optional<MetafileCheck> check = MetafileCheck::Read(ReadFile(path));
        ASSERT_TRUE(check) << item.first;
        // Only the top-left corner is fixed at the origin here; the size is compared with what the
        // program reads from the same file.
        EXPECT_EQ(check->bounds.topLeft(), QPoint(0, 0));
        // The program sizes a bubble by its bounds: right - left by bottom - top.
        ImageMeta bubble;
        ASSERT_TRUE(bubble.Load(path, false)) << item.first;
        const int width = bubble.width, height = bubble.height;
        // ImageMeta is the program's loader, so these equalities tie its width and height to right
        // minus left and bottom minus top of the header bounds.
        EXPECT_EQ(width, check->bounds.right() - check->bounds.left());
        EXPECT_EQ(height, check->bounds.bottom() - check->bounds.top());
        EXPECT_GT(item.rect.right, item.rect.left) << item.first;
        EXPECT_GT(item.rect.bottom, item.rect.top) << item.first;
        EXPECT_GE(item.rect.left, 0);
        EXPECT_GE(item.rect.top, 0);
        // The item's rectangle must lie inside the bubble's own area.
        EXPECT_LE(item.rect.right, width) << item.first;
        EXPECT_LE(item.rect.bottom, height) << item.first;
    }
    // Our own bubbles at their drawn size, and the imported metafiles unchanged.
    EXPECT_EQ(MetafileCheck::Read(ReadFile(InTree(QStringLiteral("Bubbles/401.emf"))))->bounds,
              QRect(QPoint(0, 0), QPoint(400, 300)));
    // Bubble 405 is copied straight from the input metafile, so its bytes must equal the source
    // file's.
    EXPECT_EQ(ReadFile(InTree(QStringLiteral("Bubbles/405.emf"))),
              ReadFile(QStringLiteral(SMG_CONTENTGEN_INPUT "/oval.emf")));
}

// The bubbles that print words and show a photo: listed next after the others, with the text's room as
// their rectangle, and their metafiles holding a text record and a clipped picture.
TEST_F(GeneratedLibraryTest, PowAndPhotoFrameBubblesPrintTextAndShowAPictureInAClip)
{
    std::set<int> numbers;
    for (const FileItem& item : Bubbles().items)
        numbers.insert(item.first);
    // The exact set of bubble numbers, so an extra bubble or a missing one fails here.
    EXPECT_EQ(numbers, (std::set<int>{401, 402, 403, 404, 405, 406, 407, 408, 409}));

    const struct {
        int number;
        const char* category;
        const char* subcategory;
        const char* name;
        BubbleShape::Style style;
        // The record type the style adds to the plain body, looked up later to check that it comes
        // after the fill.
        uint32_t shows;  // the record that draws what is new in it
    } expected[] = {{408, "Shout", "Shout", "Pow", BubbleShape::Style::Pow, U_EMR_EXTTEXTOUTW},
                    {409, "Speech", "Photo", "Photo Frame", BubbleShape::Style::PhotoFrame, U_EMR_STRETCHDIBITS}};
    for (const auto& bubble : expected) {
        SCOPED_TRACE(bubble.number);
        bool listed = false;
        for (int32_t c = 0; c < static_cast<int32_t>(Bubbles().categories.size()); ++c) {
            for (int32_t s = 0; s < Bubbles().GetSubcategoryCount(c); ++s) {
                for (const FileItem& item : ItemsOf(Bubbles(), c, s)) {
                    if (item.first != bubble.number)
                        continue;
                    listed = true;
                    EXPECT_EQ(Bubbles().GetCategoryName(c), QString::fromUtf8(bubble.category));
                    EXPECT_EQ(Bubbles().GetSubcategoryName(c, s), QString::fromUtf8(bubble.subcategory));
                    EXPECT_EQ(item.name, QString::fromUtf8(bubble.name));
                    // The metafile's bounds are the shape's pixels, so the text's room is its rectangle.
                    const QRect room = BubbleShape::Make(bubble.style).textRect;
                    EXPECT_EQ(item.rect, (Rect{room.left(), room.top(), room.left() + room.width(),
                                               room.top() + room.height()}));
                }
            }
        }
        EXPECT_TRUE(listed);
        const std::optional<MetafileCheck> check =
            MetafileCheck::Read(ReadFile(InTree(QStringLiteral("Bubbles/%1.emf").arg(bubble.number))));
        ASSERT_TRUE(check);
        // The text or the picture is drawn after the body is filled, so it shows above it.
        EXPECT_GT(check->IndexOf(bubble.shows), check->IndexOf(U_EMR_STROKEANDFILLPATH));
    }

    // The frame's picture is the cat's photo: a bitmap of many colours under a clip path.
    const std::optional<MetafileCheck> frame = MetafileCheck::Read(ReadFile(InTree(QStringLiteral("Bubbles/409.emf"))));
    ASSERT_TRUE(frame);
    EXPECT_LT(frame->IndexOf(U_EMR_SELECTCLIPPATH), frame->IndexOf(U_EMR_STRETCHDIBITS));
    QByteArray bytes;
    const U_EMRSTRETCHDIBITS blit = frame->First<U_EMRSTRETCHDIBITS>(U_EMR_STRETCHDIBITS, &bytes);
    ASSERT_GT(blit.cbBitsSrc, 0u);
    ASSERT_LE(qsizetype(blit.offBitsSrc) + qsizetype(blit.cbBitsSrc), bytes.size());
    std::set<QRgb> colours;
    // Reads the bitmap three bytes at a time as blue, green and red, stopping before a triple
    // would run past the pixel data.
    for (uint32_t i = 0; i + 2 < blit.cbBitsSrc; i += 3) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + blit.offBitsSrc + i);
        colours.insert(qRgb(p[2], p[1], p[0]));
    }
    // More than 1000 distinct colours means a real photo was stored, not a placeholder of a few
    // flat colours.
    EXPECT_GT(colours.size(), 1000u);
}

TEST_F(GeneratedLibraryTest, ProgramFolderGetsTheScrambledResourcePictures)
{
    const struct {
        const char* name;
        QSize size;
        int bitsPerPixel;
        // The welcome picture is loaded with enlarging on; the brush stamps are loaded without it.
        bool scaleUp;  // the scene layer enlarges small pictures; the brush does not
    } resources[] = {{"welcome.bki", {1024, 768}, 24, true},
                     {"paint.bki", {128, 128}, 32, false},
                     {"erase.bki", {128, 128}, 32, false}};
    for (const auto& resource : resources) {
        const QString path = Program() + QLatin1Char('/') + QLatin1String(resource.name);
        const std::optional<QByteArray> plain = ReadScrambledFile(path);
        ASSERT_TRUE(plain) << resource.name;
        EXPECT_NE(ReadFile(path), *plain) << "stored scrambled";
        // Loaded as the program loads them (the ".bki" ending goes through the scrambled reader); the
        // welcome picture is wide enough not to be enlarged.
        ImageReference image;
        // Loaded through ImageReference, as the program loads them, so the size and the bit depth
        // checked next are what the program sees.
        ASSERT_TRUE(image.Load(path, resource.scaleUp)) << resource.name;
        EXPECT_EQ(QSize(image.width, image.height), resource.size) << resource.name;
        EXPECT_EQ(image.bitsPerPixel, resource.bitsPerPixel) << resource.name;
    }
    // The stamps' bytes (blue, green, red, alpha) as the brush blends them.
    ImageReference paint, erase;
    ASSERT_TRUE(paint.Load(Program() + QStringLiteral("/paint.bki"), false));
    ASSERT_TRUE(erase.Load(Program() + QStringLiteral("/erase.bki"), false));
    // The centre, a rim corner and two points off the centre, one of them also off the middle row.
    for (const QPoint p : {QPoint(64, 64), QPoint(0, 0), QPoint(100, 64), QPoint(110, 70)}) {
        // Each pixel starts at row y times the pitch plus 4 bytes per pixel over; its four bytes
        // must match what StampAlpha gives there.
        const uint8_t* painted = paint.GetBits() + p.y() * paint.pitch + p.x() * 4;
        const uint8_t* erased = erase.GetBits() + p.y() * erase.pitch + p.x() * 4;
        const int alpha = ResourceArt::StampAlpha(p.x(), p.y());
        // The paint stamp stores alpha in all four bytes, the erase stamp zero colour bytes with
        // the alpha, matching the in-memory stamps checked in ArtworkTest.
        EXPECT_EQ(std::vector<int>(painted, painted + 4), std::vector<int>({alpha, alpha, alpha, alpha}));
        EXPECT_EQ(std::vector<int>(erased, erased + 4), std::vector<int>({0, 0, 0, alpha}));
    }
}

TEST_F(GeneratedLibraryTest, TreeHoldsExactlyWhatTheIndexesList)
{
    // Starts from the three index files; every other expected path is built from an item's number,
    // so the tree may hold nothing that no index lists.
    std::set<QString> expected = {QStringLiteral("EncList.txt"), QStringLiteral("ThumbsA.txt"),
                                  QStringLiteral("ThumbsB.txt")};
    for (const FileItem& item : Scenes().items) {
        expected.insert(QStringLiteral("Scenes/%1.jpg").arg(item.first));
        expected.insert(QStringLiteral("Thumbs/%1.jpg").arg(item.first));
        expected.insert(QStringLiteral("BGs/%1.bki").arg(item.first, 4, 10, QLatin1Char('0')));
    }
    for (const FileItem& item : Accessories().items) {
        expected.insert(QStringLiteral("Accessories/%1.png").arg(item.first));
        expected.insert(QStringLiteral("ThumbsA/%1.jpg").arg(item.first));
    }
    for (const FileItem& item : Bubbles().items) {
        expected.insert(QStringLiteral("Bubbles/%1.emf").arg(item.first));
        expected.insert(QStringLiteral("ThumbsB/%1.jpg").arg(item.first));
    }
    // The web site's pages and the one picture of its own.
    expected.insert(QString::fromLatin1(SitePages::HomePage));
    expected.insert(QString::fromLatin1(SitePages::HelpPage));
    expected.insert(QString::fromLatin1(SitePages::WelcomePicture));
    std::set<QString> present;
    for (const auto& [path, bytes] : Files(Tree()))
        present.insert(path);
    EXPECT_EQ(present, expected);
    // The summary counts three files more than the tree holds; the server test below relies on the
    // same difference.
    EXPECT_EQ(s_summary.files, static_cast<int>(expected.size()) + 3);
    // Every folder the program caches into is used.
    for (const char* folder : AppPaths::CacheSubfolders)
        EXPECT_TRUE(QDir(InTree(QString::fromLatin1(folder))).exists()) << folder;
}

// The library carries the program's web site: the home page that the server answers for "/" and the help
// page that Online Help opens, each linking only to files of the tree.
TEST_F(GeneratedLibraryTest, TreeCarriesTheWebSiteWhosePagesLinkOnlyToItsOwnFiles)
{
    const QByteArray home = ReadFile(InTree(QString::fromLatin1(SitePages::HomePage)));
    const QByteArray help = ReadFile(InTree(QString::fromLatin1(SitePages::HelpPage)));
    // The pages on disk must be exactly what SitePages produces.
    EXPECT_EQ(home, SitePages::Home());
    EXPECT_EQ(help, SitePages::Help());
    EXPECT_EQ(s_summary.pages, 2);
    EXPECT_TRUE(home.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(home.contains("href=\"help2.html\""));
    EXPECT_TRUE(help.contains("href=\"index.html\""));
    // The help page: the eight steps in order, the tools and the keys, and where the content comes from.
    EXPECT_EQ(help.count("<li>"), 8);
    for (const char* words : {"Choose a background scene", "Choose a face", "Select the face", "Outline the face",
                              "Place the face", "Choose accessories", "Choose a text bubble", "Finish",
                              "Magic Erase", "Ctrl+Z", "Ctrl+[", "ServerUrl", "http://127.0.0.1:8468/"})
        EXPECT_TRUE(help.contains(words)) << words;
    for (const QByteArray& page : {home, help}) {
        ASSERT_FALSE(PagePictures(page).isEmpty());
        // Every link and picture in the pages must resolve to a file inside the tree, and every
        // picture must decode.
        for (const QString& link : PageLinks(page))
            EXPECT_TRUE(QFile::exists(InTree(link))) << link.toStdString();
        for (const QString& picture : PagePictures(page))
            EXPECT_FALSE(QImage(InTree(picture)).isNull()) << picture.toStdString();
    }
    // The site's welcome picture is half of ResourceArt::WelcomeSize in each direction; 1024 by
    // 768 would give 512 by 384.
    EXPECT_EQ(QImage(InTree(QString::fromLatin1(SitePages::WelcomePicture))).size(), ResourceArt::WelcomeSize / 2);
}

TEST_F(GeneratedLibraryTest, SecondGenerationGivesIdenticalBytes)
{
    QTemporaryDir again;
    ASSERT_TRUE(Generate(again.filePath(QStringLiteral("tree")), again.filePath(QStringLiteral("program")),
                         QString::fromLatin1(AppPaths::DefaultServerUrl)));
    // The second run writes into a separate folder, and every file must come out byte for byte as
    // in the suite's tree.
    const std::map<QString, QByteArray> first = Files(Tree()), second = Files(again.filePath(QStringLiteral("tree")));
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, bytes] : first) {
        const auto it = second.find(path);
        ASSERT_NE(it, second.end()) << path.toStdString();
        EXPECT_TRUE(it->second == bytes) << path.toStdString() << " differs";
    }
    // The program folder must match as well, scrambled resources included.
    EXPECT_TRUE(Files(Program()) == Files(again.filePath(QStringLiteral("program"))));
}

TEST_F(GeneratedLibraryTest, OtherBaseAddressChangesOnlyTheSceneIndex)
{
    QTemporaryDir other;
    const QString tree = other.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(Generate(tree, other.filePath(QStringLiteral("program")), QStringLiteral("http://127.0.0.1:9000/lib")));
    const std::unique_ptr<Catalog> index = Index(tree, QStringLiteral("EncList"));
    ASSERT_FALSE(index->items.empty());
    // Item names are built from the base address given to the generator.
    EXPECT_EQ(index->items[0].name, QStringLiteral("http://127.0.0.1:9000/lib/Scenes/%1.jpg").arg(index->items[0].first));
    const std::map<QString, QByteArray> ours = Files(Tree()), theirs = Files(tree);
    for (const auto& [path, bytes] : ours) {
        // Every other file must stay byte for byte the same; at() requires each path to exist in
        // the other tree too.
        if (path != QLatin1String("EncList.txt")) {
            EXPECT_TRUE(theirs.at(path) == bytes) << path.toStdString();
        }
    }
}

TEST_F(GeneratedLibraryTest, ServerPublishesEveryFileByteForByte)
{
    ContentServer::Options options;
    options.root = Tree();
    // Port 0 lets the server pick a free port, which is read back through Port() for the client.
    options.port = 0;
    ContentServer server(options);
    ASSERT_GT(server.Start(), 0);
    httplib::Client client("127.0.0.1", server.Port());
    const std::map<QString, QByteArray> files = Files(Tree());
    // The tree holds three files fewer than the summary counts, matching the check on the tree's
    // contents.
    ASSERT_EQ(static_cast<int>(files.size()), s_summary.files - 3);
    for (const auto& [path, bytes] : files) {
        const auto response = client.Get(("/" + path).toStdString());
        ASSERT_TRUE(response) << path.toStdString();
        EXPECT_EQ(response->status, 200) << path.toStdString();
        EXPECT_TRUE(QByteArray::fromStdString(response->body) == bytes) << path.toStdString();
    }
    // A number that no index uses must give 404.
    const auto missing = client.Get("/Scenes/999.jpg");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // A path climbing out of the root must not succeed, so the program folder beside the tree
    // cannot be fetched through the server.
    const auto outside = client.Get("/../program/welcome.bki");
    ASSERT_TRUE(outside);
    EXPECT_NE(outside->status, 200);
    server.Stop();
}

TEST(ContentGeneratorTest, MissingInputStopsWithTheFileNamed)
{
    QTemporaryDir empty;
    // An empty input folder, so the run stops at the first input picture it needs.
    ContentGenerator generator({empty.path(), empty.filePath(QStringLiteral("tree")),
                                empty.filePath(QStringLiteral("program")), QString::fromLatin1(AppPaths::DefaultServerUrl)});
    EXPECT_FALSE(generator.Run());
    EXPECT_TRUE(generator.ErrorText().contains(QStringLiteral("astronaut.png"))) << generator.ErrorText().toStdString();
    // Nothing of the tree is written when the run fails.
    EXPECT_FALSE(QFile::exists(empty.filePath(QStringLiteral("tree/EncList.txt"))));
}

// The shipped input pictures carried colour profiles that libpng rejects, and each build said so.
TEST(ContentGeneratorTest, RegressionTheInputPicturesGenerateWithoutALibpngWarning)
{
    QTemporaryDir out;
    // Static because the handler is a lambda without captures, which is what lets it convert to
    // the plain function pointer QtMessageHandler; captures could not reach a local list.
    static QStringList warnings;  // libpng's, said while generating
    // Collects only messages mentioning libpng; every other message is dropped while the handler
    // is installed.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("libpng")))
            warnings << text;
    });
    ContentGenerator generator({QStringLiteral(SMG_CONTENTGEN_INPUT), out.filePath(QStringLiteral("tree")),
                                out.filePath(QStringLiteral("program")), QString::fromLatin1(AppPaths::DefaultServerUrl)});
    const bool done = generator.Run();
    // The previous handler is put back before checking, so later tests log normally even when an
    // expectation fails.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(done) << generator.ErrorText().toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A picture of the tree as the program loads it: decoded, and enlarged by a whole factor when small.
QImage Loaded(const QString& path)
{
    ImageReference image;
    EXPECT_TRUE(image.Load(path, true)) << path.toStdString();
    // A failed load gives a null image, so the size comparisons that follow fail instead of
    // crashing.
    return image.Picture() ? image.Picture()->convertToFormat(QImage::Format_RGB32) : QImage();
}

QString BackgroundOf(int32_t number)
{
    // Pads the number to four digits with zeros: 7 gives BGs/0007.bki.
    return QStringLiteral("BGs/%1.bki").arg(number, 4, 10, QLatin1Char('0'));
}

// The face items of the scene browser had no background: chosen as the scene, the enlarged photo lay on
// a failed placeholder, and the saved picture showed its top-left corner on black.
TEST_F(GeneratedLibraryTest, RegressionFaceItemsChosenAsSceneShowAZoomedCornerOnBlack)
{
    ASSERT_FALSE(Scenes().items.empty());
    for (const FileItem& item : Scenes().items) {
        SCOPED_TRACE(item.first);
        // ScopedAppPaths lets this test set the cache folder to the generated tree, with the
        // trailing slash the cache folder value carries here.
        ScopedAppPaths paths;
        paths.Get().cacheFolder = Tree() + QLatin1Char('/');
        Document document;
        // Every item, faces included, is opened as a scene, since the scene browser offers the
        // faces as scenes too.
        document.NewScene(item.first, QString(), true);
        const QString saved = s_folder->filePath(QStringLiteral("scene-%1.png").arg(item.first));
        ASSERT_TRUE(document.SavePicture(saved));
        const QImage picture = QImage(saved).convertToFormat(QImage::Format_RGB32);

        // The photo covers the whole picture, which is its background's size: every pixel is the photo's.
        const QImage photo = Loaded(InTree(QStringLiteral("Scenes/%1.jpg").arg(item.first)));
        ASSERT_EQ(Loaded(InTree(BackgroundOf(item.first))).size(), photo.size());
        ASSERT_EQ(picture.size(), photo.size());
        // A channel difference of at most 2 everywhere allows for decoding and saving round-off,
        // while any background or black area showing through fails.
        EXPECT_LE(Compare(picture, photo).maximum, 2);
    }
}

// The scenes' people had no head, so behind the face lay sky or wall and Auto Adjust turned a face
// grey-blue. Every scene's person now has a head of a skin of its own, missing from the background.
TEST_F(GeneratedLibraryTest, RegressionAutoAdjustMatchesTheFaceToTheSkinOfTheHeadBehindIt)
{
    const std::vector<FileItem> scenes = ItemsOf(Scenes(), 2);
    // Category 2 must hold exactly five scenes.
    ASSERT_EQ(scenes.size(), 5u);
    const FacePhoto faces[] = {WalkFace(), PortraitFace(QStringLiteral(SMG_CONTENTGEN_INPUT))};
    std::vector<QRgb> skins;
    for (const FileItem& scene : scenes) {
        SCOPED_TRACE(scene.first);
        const QImage photo = Loaded(InTree(QStringLiteral("Scenes/%1.jpg").arg(scene.first)));
        const QImage background = Loaded(InTree(BackgroundOf(scene.first)));
        // The photo's head is not in the background, where the face goes.
        const QRectF skin = SceneArt::FaceBox(photo.size());
        // A point 30% of the face box's height above its centre: a box 100 pixels tall centred at
        // (200, 150) gives (200, 120).
        const QPoint forehead = (skin.center() - QPointF(0, skin.height() * 0.3)).toPoint();
        // At the forehead the photo must differ from the background by more than 40, so the
        // person's head was left out of the background.
        EXPECT_GT(ColourDistance(photo.pixel(forehead), background.pixel(forehead)), 40);

        for (const FacePhoto& face : faces) {
            SCOPED_TRACE(face.path.toStdString());
            QString error;
            // Places each face photo on the scene; error carries the reason when no match is
            // returned.
            const std::optional<SkinMatch> match = MatchFaceOnScene(Tree(), scene.first, face, error);
            ASSERT_TRUE(match) << error.toStdString();
            // The skin found behind the face must be within 24 of the photo's forehead colour.
            EXPECT_LT(ColourDistance(match->skinBehind.rgb(), photo.pixel(forehead)), 24);
            // Matching must cut the colour distance by more than a fifth: a distance of 50 before
            // must end below 40.
            EXPECT_LT(match->distanceAfter, match->distanceBefore * 0.8);
        }
        skins.push_back(photo.pixel(forehead));
    }
    // A tone of its own in every scene.
    for (size_t i = 0; i < skins.size(); ++i) {
        // Every pair of scenes' forehead tones must differ by more than 12, so each scene has a
        // skin tone of its own.
        for (size_t j = i + 1; j < skins.size(); ++j)
            EXPECT_GT(ColourDistance(skins[i], skins[j]), 12) << i << " " << j;
    }
}

} // namespace
