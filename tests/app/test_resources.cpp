/*
 * Checks how pictures, help text and the chime are loaded from a folder, kept and finished. The
 * fixture tests write small files into a temporary folder, ask a ResourceStore for them, then
 * change or remove the files to see whether they are read again; getting the same pointer back
 * shows that the first result was kept. The later tests turn to the generated Resources folder and
 * compare it with a table that ties each picture to its accessor, finishing step and mask. Where
 * the folder is found from the executable's place, an application object has to exist first.
 */
#include "app/ui/resources.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <thread>

using varo::ResourceStore;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // A new folder for each test, deleted with the fixture. The stores are locals of the test
    // bodies, so they are gone before it.
    QTemporaryDir dir;

    QString path(const QString& file) const { return dir.filePath(file); }

    void writeImage(const QString& name, const QImage& img) {
        // PNG loses nothing, so tests may compare exact pixel values. A failed ASSERT here leaves
        // only this helper; the calling test is marked as failed but runs on.
        ASSERT_TRUE(img.save(path(name + ".png"), "PNG")) << name.toStdString();
    }

    // A solid picture of one colour.
    void writeSolid(const QString& name, QRgb colour, int w = 4, int h = 4) {
        // RGB32 holds no opacity, so whatever transparency a test finds later was put there by the
        // store.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        writeImage(name, img);
    }

    // A 3 x 1 mask: black (opaque), mid grey, white (transparent).
    void writeStripeMask(const QString& name) {
        QImage mask(3, 1, QImage::Format_Grayscale8);
        // One byte per pixel in this format, so the index into the row is the x position.
        mask.scanLine(0)[0] = 0;
        mask.scanLine(0)[1] = 128;
        mask.scanLine(0)[2] = 255;
        writeImage(name, mask);
    }

    void writeBytes(const QString& file, const QByteArray& bytes) {
        // WriteOnly empties an existing file first, so a shorter text fully replaces a longer one.
        // The file is closed when f goes out of scope, so the bytes are on hand for the next read.
        QFile f(path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    void remove(const QString& file) { ASSERT_TRUE(QFile::remove(path(file))); }
};

int alphaAt(const QImage* img, int x, int y) { return qAlpha(img->pixel(x, y)); }

QByteArray minimalWav() {
    QByteArray wav("RIFF");
    // The length is passed because the literal holds zero bytes; without it the QByteArray would
    // end at the first of them.
    wav.append(QByteArray("\x28\x00\x00\x00", 4));
    wav.append("WAVEfmt ");
    wav.append(QByteArray("\x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 20));
    wav.append("data");
    wav.append(QByteArray("\x04\x00\x00\x00\x00\x00\x00\x00", 8));
    return wav;
}

// Some checks need an application object (the sound engine, the executable's folder). One is
// made for the test when none exists, and gone again at its end.
class AppScope {
public:
    AppScope() {
        // Qt allows one application object at a time, so an existing one is used and left alone.
        if (!QCoreApplication::instance()) own_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }

private:
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so both
    // are static and not locals of the constructor. The name is a writable array because argv
    // takes char*, not const char*.
    static inline int argc_ = 1;
    static inline char name_[] = "test_app";
    static inline char* argv_[] = {name_, nullptr};
    // Stays empty when an application was there already, so leaving the scope ends only one made
    // here.
    std::unique_ptr<QCoreApplication> own_;
};

} // namespace

TEST_F(ResourcesTest, PictureIsReadOnceAndKept) {
    // Small and red now, larger and blue in the rewrite below, so both size and colour would give
    // away a second read.
    writeSolid("tableicon", qRgb(255, 0, 0), 4, 4);
    ResourceStore store(dir.path());
    const QImage* first = store.picture("tableicon");
    ASSERT_NE(first, nullptr);

    // A changed or vanished file is not read again: the kept picture is returned.
    writeSolid("tableicon", qRgb(0, 0, 255), 8, 8);
    EXPECT_EQ(store.picture("tableicon"), first);
    remove("tableicon.png");
    const QImage* again = store.picture("tableicon");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->size(), QSize(4, 4));
    EXPECT_EQ(again->pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(ResourcesTest, FileNameKeepsTheCaseOfThePictureName) {
    writeSolid("VARIABLES", qRgb(1, 2, 3));
    writeSolid("footerpopupleft", qRgb(1, 2, 3));
    ResourceStore store(dir.path());
    // Found only when the name reaches the disk in its own capitals.
    EXPECT_NE(store.picture("VARIABLES"), nullptr);
    // "footerPopupleft" is a different file from "footerpopupleft" on a case-sensitive disk.
    EXPECT_EQ(store.picture("footerPopupleft"), nullptr);
}

TEST_F(ResourcesTest, MaskGivesOpacityAndIsSharedAndReadOnce) {
    // Both pictures are as wide as the mask, so each stripe falls on one pixel: x = 0 under black,
    // 1 under grey, 2 under white.
    writeSolid("addparameter", qRgb(10, 200, 30), 3, 1);
    writeSolid("subtractparameter", qRgb(200, 10, 30), 3, 1);
    writeStripeMask("addparametermask");
    ResourceStore store(dir.path());

    const QImage* add = store.picture("addparameter");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(alphaAt(add, 0, 0), 255);           // black: opaque
    // Opacity is the grey turned round: 255 - 128 = 127. One step of rounding either way is let
    // through.
    EXPECT_NEAR(alphaAt(add, 1, 0), 127, 1);      // grey: partly
    EXPECT_EQ(alphaAt(add, 2, 0), 0);             // white: transparent
    // The mask changes opacity, not colour. The pixel looked at is the fully opaque one, where
    // even a format that multiplies colour by opacity gives back the exact value.
    EXPECT_EQ(QColor::fromRgba(add->pixel(0, 0)).rgb(), qRgb(10, 200, 30));

    // The mask was kept by that first read: its own accessor and the next picture sharing it
    // need no file.
    remove("addparametermask.png");
    const QImage* mask = store.picture("addparametermask");
    ASSERT_NE(mask, nullptr);
    // Loaded for the first time here, after the mask file has gone, so its transparent pixel can
    // only come from the kept mask.
    const QImage* subtract = store.picture("subtractparameter");
    ASSERT_NE(subtract, nullptr);
    EXPECT_EQ(alphaAt(subtract, 0, 0), 255);
    EXPECT_EQ(alphaAt(subtract, 2, 0), 0);
    // The mask picture itself is not altered by being used as a mask.
    EXPECT_EQ(qAlpha(mask->pixel(2, 0)), 255);
}

TEST_F(ResourcesTest, WhiteTransparentClearsOnlyPureWhite) {
    QImage img(3, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    // One step short of white in red alone, which must be enough to stay opaque.
    img.setPixel(1, 0, qRgb(254, 255, 255));
    img.setPixel(2, 0, qRgb(200, 0, 0));
    writeImage("killprocess", img);
    writeImage("tableicon", img);   // a picture without a finishing step
    ResourceStore store(dir.path());

    const QImage* kill = store.picture("killprocess");
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(alphaAt(kill, 0, 0), 0);
    EXPECT_EQ(alphaAt(kill, 1, 0), 255);
    EXPECT_EQ(alphaAt(kill, 2, 0), 255);
    // The same pixels under another name keep their white, so the clearing is chosen by picture
    // name and not by content.
    EXPECT_EQ(alphaAt(store.picture("tableicon"), 0, 0), 255);
}

TEST_F(ResourcesTest, AbsentPictureIsTriedAgainAndFinishedWhenItLoads) {
    ResourceStore store(dir.path());
    EXPECT_EQ(store.picture("flush"), nullptr);
    // Asking twice shows that a failed load is not kept as an answer, unlike the help text and the
    // chime, whose first failure stands.
    EXPECT_EQ(store.picture("flush"), nullptr);

    // A file that is not a picture counts as absent too.
    writeBytes("flush.png", "not a picture");
    EXPECT_EQ(store.picture("flush"), nullptr);

    // Picture and mask are both in place before the next call, because a picture is kept in the
    // state its first successful load gave it.
    writeSolid("flush", qRgb(0, 0, 200), 3, 1);
    writeStripeMask("flushmask");
    const QImage* flush = store.picture("flush");
    ASSERT_NE(flush, nullptr);
    EXPECT_EQ(alphaAt(flush, 0, 0), 255);
    EXPECT_EQ(alphaAt(flush, 2, 0), 0);
    // From the first success on, the usual rule holds and the same picture comes back.
    EXPECT_EQ(store.picture("flush"), flush);
}

TEST_F(ResourcesTest, MaskedPictureWithoutItsMaskStaysOpaque) {
    writeSolid("greenOval", qRgb(0, 180, 0), 3, 1);
    ResourceStore store(dir.path());
    const QImage* oval = store.picture("greenOval");
    ASSERT_NE(oval, nullptr);
    // Looks at the pixel that the striped mask would have cleared. A missing mask costs the
    // picture its transparency, but the picture is still handed out.
    EXPECT_EQ(alphaAt(oval, 2, 0), 255);
}

TEST_F(ResourcesTest, HelpTextAbsentOnFirstCallStaysEmpty) {
    ResourceStore store(dir.path());
    // This empty answer is the one that is kept: the file written next is not seen by the same
    // store.
    EXPECT_TRUE(store.helpfile().isEmpty());
    writeBytes("helpfile.txt", "MAIN TOPIC: Late\nDETAIL: too late\n");
    EXPECT_TRUE(store.helpfile().isEmpty());
}

// A hex escape in a C++ literal swallows every hex digit after it. In the text below each one is
// followed by a backslash or a bar, which ends it; keep to that when changing the words.
TEST_F(ResourcesTest, HelpTextBytesComeBackUnconvertedAndAreReadOnce) {
    // CR LF line ends, a Latin-1 byte and a UTF-8 sequence: none of it is touched.
    const QByteArray bytes("MAIN TOPIC: Caf\xe9\r\nDETAIL: caf\xc3\xa9|two\r\nSUBTOPIC: x\r\n");
    writeBytes("helpfile.txt", bytes);
    ResourceStore store(dir.path());
    EXPECT_EQ(store.helpfile(), bytes);
    writeBytes("helpfile.txt", "changed");
    EXPECT_EQ(store.helpfile(), bytes);
}

TEST_F(ResourcesTest, ChimeIsTriedOnce) {
    {
        ResourceStore store(dir.path());
        // The first call finds no file, and that result stands for the life of this store, even
        // once a good file is there.
        EXPECT_EQ(store.ding(), nullptr);
        writeBytes("ding.wav", minimalWav());
        EXPECT_EQ(store.ding(), nullptr);
    }
    {
        // A new store starts afresh and finds the file that the block before left behind.
        ResourceStore store(dir.path());
        varo::Sound* sound = store.ding();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->path(), path("ding.wav"));
        remove("ding.wav");
        // The sound outlasts its file: the same object is returned without looking at the disk
        // again.
        EXPECT_EQ(store.ding(), sound);
    }
    {
        writeBytes("ding.wav", "not a sound at all");
        ResourceStore store(dir.path());
        // The right file name is not enough; content that isn't a sound gives null as well.
        EXPECT_EQ(store.ding(), nullptr);
    }
}

// The chime plays on the main thread of a running application, through one sound effect made on
// its first play and kept for the next ones; without an application, from another thread or
// without an audio output nothing is made; the effect goes with its store.
TEST_F(ResourcesTest, PlayingMakesOneEffectOnTheMainThreadOnly) {
    writeBytes("ding.wav", minimalWav());
    // Can only be tried while no application exists, so it comes before the AppScope below. When
    // another part of the program has already made one, the step is left out.
    if (!QCoreApplication::instance()) {
        ResourceStore store(dir.path());
        ASSERT_NE(store.ding(), nullptr);
        store.ding()->play();  // nothing to play with: nothing happens
    }
    // Declared before the store of the next block, so the application is still there when the
    // store and its effect go.
    AppScope app;
    // Searches everything below the application object, so an effect is counted only if the
    // application is its parent or a further ancestor.
    const auto effects = [] { return QCoreApplication::instance()->findChildren<QSoundEffect*>(); };
    {
        ResourceStore store(dir.path());
        varo::Sound* sound = store.ding();
        ASSERT_NE(sound, nullptr);
        // join waits until the other thread's play has returned, so the check that follows can't
        // run too early.
        std::thread([sound] { sound->play(); }).join();
        EXPECT_TRUE(effects().isEmpty()) << "an effect made off the main thread";
        sound->play();
        // The second play must use the effect of the first; a new one for each play would make the
        // count below 2.
        sound->play();
        // Lets work queued for the main thread run before the effects are counted.
        QCoreApplication::processEvents();
        // A machine without sound, such as a build server, is a valid place to run this: play must
        // then make nothing.
        if (QMediaDevices::audioOutputs().isEmpty()) {
            EXPECT_TRUE(effects().isEmpty());
        } else {
            ASSERT_EQ(effects().size(), 1);
            EXPECT_EQ(effects().first()->source(), QUrl::fromLocalFile(sound->path()));
        }
    }
    // No events are processed between the end of the store and this check, so an effect merely
    // marked with deleteLater would still be found. It has to be deleted at once.
    EXPECT_TRUE(effects().isEmpty()) << "the effect outlived its store";
}

TEST_F(ResourcesTest, StoreWithoutFolderLoadsNothing) {
    writeSolid("tableicon", qRgb(1, 2, 3));
    // Braces are needed: with round brackets this line would declare a function named store
    // instead of making an object.
    ResourceStore store{QString()};
    EXPECT_EQ(store.picture("tableicon"), nullptr);
    EXPECT_TRUE(store.helpfile().isEmpty());
    EXPECT_EQ(store.ding(), nullptr);
}

TEST(Resources, CursorsAreAlwaysNone) {
    // Null is the normal answer of these four functions, so whoever sets a cursor from them has to
    // allow for it.
    EXPECT_EQ(varo::resizerhor(), nullptr);
    EXPECT_EQ(varo::resizervert(), nullptr);
    EXPECT_EQ(varo::hand(), nullptr);
    EXPECT_EQ(varo::handpointer(), nullptr);
}

TEST(Resources, ApplicationFolderIsBesideTheExecutablesFolder) {
    AppScope app;
    // applicationDirPath needs an application object, hence the AppScope above. With the
    // executable in /x/bin the expected folder is /x/Resources.
    QDir expected(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(expected.cdUp());
    // Both sides are cleaned so that a path written with ".." compares equal to its direct form.
    EXPECT_EQ(QDir::cleanPath(varo::applicationResourcesFolder()),
              QDir::cleanPath(expected.filePath("Resources")));
    // Compared without cleaning: the shared store must hold the very string that the function
    // returns.
    EXPECT_EQ(varo::applicationResources().folder(), varo::applicationResourcesFolder());
}

// ---------------------------------------------------------------- the generated Resources folder

namespace {

// What is done to a picture after loading: nothing, pure white made transparent, or opacity taken
// from a second picture.
enum class Step { None, White, Masked };
struct Expected {
    const char* name;
    Step step;
    // File name of the mask without ".png"; null unless the step is Masked.
    const char* mask;
    // The program's own function for this picture. It takes no folder, so what it returns comes
    // from the application's Resources folder.
    const QImage* (*accessor)();
};
// Makes the text name and the function from one word, so they can't drift apart. The spelling must
// therefore match the file name too, capitals included.
#define PICTURE(name, step, mask) {#name, step, mask, &varo::name}

// The mask is written out for each picture because it doesn't follow from the name: several
// pictures share one, and structuremenubutton1 goes with structuremenubuttonmask. Masks have rows
// of their own with Step::None, since they can also be asked for as plain pictures.
const Expected kPictures[] = {
    PICTURE(rightarrowgrey, Step::White, nullptr),
    PICTURE(comboboxpopup, Step::White, nullptr),
    PICTURE(comboboxpopupdisabled, Step::White, nullptr),
    PICTURE(killprocess, Step::White, nullptr),
    PICTURE(addparameter, Step::Masked, "addparametermask"),
    PICTURE(addparameterdown, Step::Masked, "addparametermask"),
    PICTURE(subtractparameter, Step::Masked, "addparametermask"),
    PICTURE(subtractparameterdown, Step::Masked, "addparametermask"),
    PICTURE(greenOval, Step::Masked, "ovalMask"),
    PICTURE(redOval, Step::Masked, "ovalMask"),
    PICTURE(logo128, Step::Masked, "logo128mask"),
    PICTURE(greenCheckmark, Step::Masked, "greenCheckmarkmask"),
    PICTURE(greenUnCheckmark, Step::Masked, "greenCheckmarkmask"),
    PICTURE(greenCheckmarkdisabled, Step::Masked, "greenCheckmarkmask"),
    PICTURE(minipopups, Step::Masked, "minipopupsmask"),
    PICTURE(minipopupswhite, Step::Masked, "minipopupsmask"),
    PICTURE(flush, Step::Masked, "flushmask"),
    PICTURE(comboboxpopupgray, Step::Masked, "comboboxpopupgraymask"),
    PICTURE(contentmenubutton, Step::Masked, "contentmenubuttonmask"),
    PICTURE(customquerymenubutton, Step::Masked, "customquerymenubuttonmask"),
    PICTURE(structuremenubutton1, Step::Masked, "structuremenubuttonmask"),
    PICTURE(menubuttonUsers, Step::Masked, "menubuttonusersmask"),
    PICTURE(relationshipsmenubutton, Step::Masked, "relationshipsmenubuttonmask"),
    PICTURE(toolbarpopuparrow, Step::Masked, "toolbarpopuparrowmask"),
    PICTURE(footerglobal, Step::Masked, "footerglobalmask"),
    PICTURE(addparametermask, Step::None, nullptr),
    PICTURE(ovalMask, Step::None, nullptr),
    PICTURE(logo128mask, Step::None, nullptr),
    PICTURE(greenCheckmarkmask, Step::None, nullptr),
    PICTURE(minipopupsmask, Step::None, nullptr),
    PICTURE(flushmask, Step::None, nullptr),
    PICTURE(comboboxpopupgraymask, Step::None, nullptr),
    PICTURE(contentmenubuttonmask, Step::None, nullptr),
    PICTURE(customquerymenubuttonmask, Step::None, nullptr),
    PICTURE(structuremenubuttonmask, Step::None, nullptr),
    PICTURE(menubuttonusersmask, Step::None, nullptr),
    PICTURE(relationshipsmenubuttonmask, Step::None, nullptr),
    PICTURE(toolbarpopuparrowmask, Step::None, nullptr),
    PICTURE(footerglobalmask, Step::None, nullptr),
    PICTURE(refreshdbs, Step::None, nullptr),
    PICTURE(refreshdbsdown, Step::None, nullptr),
    PICTURE(menudbpopup, Step::None, nullptr),
    PICTURE(footerbarbg, Step::None, nullptr),
    PICTURE(footerdivider, Step::None, nullptr),
    PICTURE(footerpopupbg, Step::None, nullptr),
    PICTURE(footerpopupright, Step::None, nullptr),
    PICTURE(footerPopupleft, Step::None, nullptr),
    PICTURE(slideredgeleft, Step::None, nullptr),
    PICTURE(slideredgeright, Step::None, nullptr),
    PICTURE(sliderknob, Step::None, nullptr),
    PICTURE(dimple, Step::None, nullptr),
    PICTURE(headerbackground, Step::None, nullptr),
    PICTURE(macpopupleft16, Step::None, nullptr),
    PICTURE(macpopuparrow16, Step::None, nullptr),
    PICTURE(mixedcheckbox, Step::None, nullptr),
    PICTURE(mixedcheckboxdisabled, Step::None, nullptr),
    PICTURE(ApertureTabs, Step::None, nullptr),
    PICTURE(processes, Step::None, nullptr),
    PICTURE(optimize, Step::None, nullptr),
    PICTURE(VARIABLES, Step::None, nullptr),
    PICTURE(showprivileges, Step::None, nullptr),
    PICTURE(cornerrect, Step::None, nullptr),
    PICTURE(reservedwords, Step::None, nullptr),
    PICTURE(showcreatetable, Step::None, nullptr),
    PICTURE(footeraddrecord, Step::None, nullptr),
    PICTURE(footerdeleterecord, Step::None, nullptr),
    PICTURE(footerduplicate, Step::None, nullptr),
    PICTURE(footerrefresh, Step::None, nullptr),
    PICTURE(footerresizecolumns, Step::None, nullptr),
    PICTURE(footerpassword, Step::None, nullptr),
    PICTURE(footeremptytable, Step::None, nullptr),
    PICTURE(footersummation, Step::None, nullptr),
    PICTURE(footerclipboard, Step::None, nullptr),
    PICTURE(footersort, Step::None, nullptr),
    PICTURE(footershowallcols, Step::None, nullptr),
    PICTURE(footerlimitcols, Step::None, nullptr),
    PICTURE(footerredo, Step::None, nullptr),
    PICTURE(footerundo, Step::None, nullptr),
    PICTURE(footeraverage, Step::None, nullptr),
    PICTURE(WINRESIZER, Step::None, nullptr),
    PICTURE(reservedwordsdown, Step::None, nullptr),
    PICTURE(showcreatetabledown, Step::None, nullptr),
    PICTURE(reservedwordsinactive, Step::None, nullptr),
    PICTURE(showcreatetableinactive, Step::None, nullptr),
    PICTURE(varo16, Step::None, nullptr),
    PICTURE(varo16inactive, Step::None, nullptr),
    PICTURE(tableicon, Step::None, nullptr),
    PICTURE(selectiongradient, Step::None, nullptr),
    PICTURE(checkallnew, Step::None, nullptr),
    PICTURE(uncheckallnew, Step::None, nullptr),
    PICTURE(helpbanner, Step::None, nullptr),
    PICTURE(aboutback, Step::None, nullptr),
};

// Reads four bytes, lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. Each goes through quint8
// because a plain char may be signed and would spread its sign over the higher bits; the last is
// widened before the shift so that 0x80 and above don't overflow an int. The caller makes sure
// that at + 3 lies inside the array.
quint32 le32(const QByteArray& b, int at) {
    return quint8(b[at]) | quint8(b[at + 1]) << 8 | quint8(b[at + 2]) << 16 | quint32(quint8(b[at + 3])) << 24;
}

} // namespace

TEST(GeneratedResources, HoldEveryPictureWithItsFinishingStep) {
    // Guards the table itself: a row lost by accident would otherwise just leave its picture
    // unchecked. Adding or removing a row means changing this number.
    ASSERT_EQ(std::size(kPictures), 92u);
    // The test program sits in bin/ like the executable, so the program's own accessors read the
    // generated folder.
    AppScope app;
    const QString folder = QStringLiteral(VARO_RESOURCES_DIR);
    // The accessors read one folder and the masks below are opened from the other, so the two must
    // be the same before any pixel is compared.
    ASSERT_EQ(QDir::cleanPath(varo::applicationResourcesFolder()), QDir::cleanPath(folder))
        << "the test program is expected beside the executable, in the build's bin folder";
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.name);
        const QImage* img = e.accessor();
        ASSERT_NE(img, nullptr) << "missing " << e.name << ".png in " << folder.toStdString();
        // The second call has to return the kept picture, so callers may hold on to the pointer
        // between calls.
        EXPECT_EQ(e.accessor(), img);
        ASSERT_FALSE(img->isNull());
        if (e.step == Step::Masked) {
            // Every pixel's opacity is its mask's grey turned round, so the right mask was used.
            QImage mask(QDir(folder).filePath(QString::fromLatin1(e.mask) + ".png"));
            // The loop uses the picture's coordinates to index the mask's rows, so unequal sizes
            // would read outside them. A mask that failed to load has an empty size and stops here
            // too.
            ASSERT_EQ(mask.size(), img->size()) << "mask " << e.mask;
            // Brings the mask to one byte per pixel whatever the PNG was stored as; only then is
            // scanLine(y)[x] the grey at x.
            mask = mask.convertToFormat(QImage::Format_Grayscale8);
            int transparent = 0, opaque = 0;
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < img->width(); ++x) {
                    const int a = qAlpha(img->pixel(x, y));
                    // Exact, with no rounding allowed: a grey of 128 must give an opacity of 127.
                    ASSERT_EQ(a, 255 - mask.scanLine(y)[x]) << "at " << x << "," << y;
                    // A comparison counts as 0 or 1, so these add up the fully clear and the fully
                    // opaque pixels.
                    transparent += a == 0;
                    opaque += a == 255;
                }
            // An all-white or all-black mask would satisfy the loop above, yet leave the picture
            // invisible or a full rectangle. Both kinds of pixel must therefore occur.
            EXPECT_GT(transparent, 0);
            EXPECT_GT(opaque, 0);
        } else if (e.step == Step::White) {
            // The corner stands for the background, which must be cleared, and the centre for the
            // drawing, which must not be.
            EXPECT_EQ(qAlpha(img->pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(img->pixel(img->width() / 2, img->height() / 2)), 255);
        }
    }
}

TEST(GeneratedResources, PicturesFitWhereTheyAreDrawn) {
    // Given its folder directly, this store needs no application object, unlike the accessors.
    ResourceStore store(QStringLiteral(VARO_RESOURCES_DIR));
    // A missing picture gives the invalid size -1 by -1, which differs from each exact size asked
    // for below.
    auto size = [&store](const char* name) {
        const QImage* img = store.picture(QString::fromLatin1(name));
        return img ? img->size() : QSize();
    };
    // Sizes fixed by the places that draw them.
    EXPECT_EQ(size("logo128"), QSize(128, 128));
    EXPECT_EQ(size("aboutback"), QSize(300, 300));
    EXPECT_EQ(size("macpopupleft16").height(), 16);
    EXPECT_EQ(size("macpopuparrow16").height(), 16);
    EXPECT_EQ(size("footerPopupleft").height(), 18);
    EXPECT_EQ(size("footerpopupright").height(), 18);
    EXPECT_EQ(size("headerbackground").height(), 16);
    EXPECT_EQ(size("sliderknob").width(), 11);
    EXPECT_EQ(size("WINRESIZER"), QSize(16, 16));
    for (const char* canvas25 : {"optimize", "flush", "showprivileges", "killprocess", "reservedwords",
                                 "reservedwordsdown", "reservedwordsinactive", "showcreatetable",
                                 "showcreatetabledown", "showcreatetableinactive"})
        EXPECT_EQ(size(canvas25), QSize(25, 25)) << canvas25;
    EXPECT_EQ(size("VARIABLES"), QSize(28, 25));
    EXPECT_EQ(size("processes"), QSize(28, 25));
    // Footer bar items are 24 pixels high; their icons sit inside.
    for (const char* icon : {"footeraddrecord", "footerdeleterecord", "footerduplicate", "footerrefresh",
                             "footerresizecolumns", "footerpassword", "footeremptytable", "footersummation",
                             "footerclipboard", "footersort", "footershowallcols", "footerlimitcols",
                             "footerredo", "footerundo", "footeraverage", "footerglobal"}) {
        const QSize s = size(icon);
        // A height of at most 22 leaves two of the bar's 24 pixels free. The lower limit also
        // turns away a missing picture, whose height of -1 would pass the upper one.
        EXPECT_TRUE(s.height() > 0 && s.height() <= 22 && s.width() <= 30) << icon;
    }
    // The background and the divider fill the whole height of the bar, so they are exactly 24 and
    // not merely within it.
    EXPECT_EQ(size("footerbarbg").height(), 24);
    EXPECT_EQ(size("footerdivider"), QSize(1, 24));
    // Check-box faces fit rows of 18 pixels.
    for (const char* face : {"greenCheckmark", "greenUnCheckmark", "greenCheckmarkdisabled", "mixedcheckbox",
                             "mixedcheckboxdisabled"})
        EXPECT_LE(size(face).height(), 16) << face;
}

TEST(GeneratedResources, HoldTheHelpTextAndTheChime) {
    ResourceStore store(QStringLiteral(VARO_RESOURCES_DIR));
    const QByteArray help = store.helpfile();
    ASSERT_FALSE(help.isEmpty());
    // Every topic line is followed by its one detail line, so topics and texts pair up.
    int topics = 0, details = 0;
    // True between a topic line and its detail line; it is the only state carried from one line to
    // the next.
    bool awaitingDetail = false;
    for (const QByteArray& line : help.split('\n')) {
        // The line end that closes the text leaves an empty piece after the split, and blank lines
        // give empty pieces too.
        if (line.isEmpty()) continue;
        const bool topic = line.startsWith("MAIN TOPIC: ") || line.startsWith("SUBTOPIC: ");
        const bool detail = line.startsWith("DETAIL: ");
        ASSERT_TRUE(topic || detail) << line.toStdString();
        // Splitting at LF alone would leave the CR of a CR LF line end at the end of the text.
        ASSERT_FALSE(line.contains('\r'));
        if (topic) {
            ASSERT_FALSE(awaitingDetail) << "topic without a detail before " << line.toStdString();
            ++topics;
        } else {
            ASSERT_TRUE(awaitingDetail) << "detail without a topic: " << line.toStdString();
            ++details;
        }
        // For topic, detail, topic, topic the flag goes true, false, true, and the fourth line
        // then fails the check above because the third still waits for its text.
        awaitingDetail = topic;
    }
    // Catches a topic on the very last line, which no later line could expose.
    EXPECT_FALSE(awaitingDetail);
    EXPECT_EQ(topics, details);
    // A subtopic needs a main topic before it, so the text can't open with one.
    EXPECT_TRUE(help.startsWith("MAIN TOPIC: "));

    ASSERT_NE(store.ding(), nullptr);
    QFile wav(store.ding()->path());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray b = wav.readAll();
    // The fixed offsets below reach up to byte 43, the last byte of the data length, so a shorter
    // file must stop here.
    ASSERT_GE(b.size(), 44);
    EXPECT_EQ(b.mid(0, 4), "RIFF");
    EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(quint8(b[20]) | quint8(b[21]) << 8, 1);    // PCM
    EXPECT_EQ(b.mid(36, 4), "data");
    const quint32 dataBytes = le32(b, 40);
    // The samples start at byte 44 and run to the end: a data length of 1000 needs a file of 1044
    // bytes, with no further block behind it.
    EXPECT_EQ(dataBytes + 44, quint32(b.size()));
    const quint32 bytesPerSecond = le32(b, 28);
    // Keeps the division below from dividing by zero.
    ASSERT_GT(bytesPerSecond, 0u);
    // For example 44100 bytes of samples at 88200 bytes a second last 0.5 seconds, which lies
    // within both limits.
    const double seconds = double(dataBytes) / bytesPerSecond;
    EXPECT_GT(seconds, 0.2);    // a chime, not a click
    EXPECT_LT(seconds, 2.0);    // and not a tune
}
