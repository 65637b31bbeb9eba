// What a Japanese desktop user sees beyond the layout table: Qt's own texts
// in the user's language, the program's icon, pictures in every PNG form,
// the full-screen view's keys, labels with room for their text.
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/qt/Captions.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/PicSetDialog.h"
#include "ui/qt/PictureList.h"
#include "ui/qt/Twips.h"
#include "ui/qt/FullScreenView.h"
#include "ui/qt/MessageBoxIcons.h"
#include "ui/qt/ProgramIcon.h"
#include "ui/qt/QtTranslations.h"

namespace hinatamado::testing {
namespace {

// Checks what is drawn: widgets, icons and windows are rendered to images, and single pixels,
// inked rows or whole images are compared. Tests of the main window write the settings file before
// they build the window, so that its list starts with known rows. Where a picture is loaded, they
// select a row or open the view and call WaitForPictures before they read the result. Checks that
// depend on keyboard focus first wait until the window is active, since an inactive window has no
// focus widget.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

using LookAndFeelTest = SettingsFileTest;

// What the screen shows of a window: the pixels it was last given, scrolled
// parts included (a fresh render would hide what scrolling left behind).
QImage OnScreen(QWidget& window) {
    // One fixed format without alpha for both grabs, so that comparing two of them turns on the
    // colours alone.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The list that has the keyboard shows a ring around its rows. Scrolling by
// keyboard moves the rows, not the ring: what the screen shows then is what
// a full repaint draws, and the ring stands in its frame, outside the rows.
TEST(PictureListTest, TheFocusRingStaysPutWhenTheKeyboardScrolls) {
    QWidget window;
    auto* list = new PictureList(&window);
    list->setGeometry(10, 10, 200, 120);
    // Forty rows are far more than 120 pixels of height can show, so moving down has to scroll.
    for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("picture %1.png").arg(i));
    window.resize(220, 140);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    list->setCurrentRow(0);
    QApplication::processEvents();
    // Twelve steps from row 0 end on row 12. Events are processed after each key so that each
    // scroll reaches the screen by itself and is not merged with the next.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(list, Qt::Key_Down);
        QApplication::processEvents();
    }
    // Without a scroll the two images would match whatever the ring does, and the test would prove
    // nothing.
    ASSERT_GT(list->verticalScrollBar()->value(), 0) << "the list did not scroll";
    const QImage scrolled = OnScreen(window);
    // update() just queues a repaint. The window and its descendants are all marked, and
    // processEvents then paints them before the second grab.
    window.update();
    for (QWidget* widget : window.findChildren<QWidget*>()) widget->update();
    QApplication::processEvents();
    const QImage repainted = OnScreen(window);
    EXPECT_EQ(scrolled, repainted) << "scrolling left a part of the ring among the rows";

    // The Active colour group applies because the window was waited for above; an inactive window
    // may use another highlight.
    const QColor ring = list->palette().color(QPalette::Active, QPalette::Highlight);
    // The viewport's geometry is relative to the list. Adding the list's position gives window
    // coordinates, which are those of the grabbed image.
    const QRect rows = list->viewport()->geometry().translated(list->pos());
    // QRect::bottom() is the last row inside, so one more is the first pixel outside; top and left
    // are themselves inside, so one less is outside.
    for (QPoint outside : {QPoint(rows.center().x(), rows.top() - 1), QPoint(rows.center().x(), rows.bottom() + 1),
                           QPoint(rows.left() - 1, rows.center().y())})
        EXPECT_EQ(QColor(repainted.pixel(outside)), ring) << outside.x() << "," << outside.y();
}

TEST(QtTranslationsTest, AJapaneseLocaleGivesJapaneseStandardButtons) {
    const std::unique_ptr<QTranslator> japanese = LoadQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_NE(japanese, nullptr) << "qtbase_ja.qm is not installed (qt6-translations-l10n)";
    // Installed before the boxes are built, because standard buttons take their captions through
    // the installed translators.
    QCoreApplication::installTranslator(japanese.get());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The captions are copied while the translator is still installed; the checks run after its
    // removal and use the copies.
    const QString yes = box.button(QMessageBox::Yes)->text(), no = box.button(QMessageBox::No)->text();
    const QString ok = buttons.button(QDialogButtonBox::Ok)->text();
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QCoreApplication::removeTranslator(japanese.get());
    // Just the beginning is compared, since a Japanese caption may carry its access key after the
    // word, as in はい(&Y).
    EXPECT_TRUE(yes.startsWith(Utf8("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(Utf8("いいえ"))) << no.toStdString();
    EXPECT_TRUE(cancel.startsWith(Utf8("キャンセル"))) << cancel.toStdString();
    EXPECT_FALSE(ok.isEmpty());
    // Without the translator the same buttons are English again: nothing
    // else in the program depends on it.
    QMessageBox english;
    english.setStandardButtons(QMessageBox::Yes);
    EXPECT_EQ(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

TEST(ProgramIconTest, TheBuiltInIconDrawsAtEveryScale) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "the SVG icon engine (libqt6svg6) is missing";
    for (int size : {16, 32, 64, 256}) {
        const QImage drawn = icon.pixmap(size, size).toImage();
        // QIcon does not enlarge a smaller bitmap to the size asked for, so an exact match at 256
        // shows that the icon can be drawn that large.
        ASSERT_EQ(drawn.size(), QSize(size, size));
        // A centre pixel with some opacity rules out a pixmap of the right size that is blank.
        EXPECT_GT(qAlpha(drawn.pixel(size / 2, size / 2)), 0) << size;
    }
}

// At 200 % a message box asks for its 48-pixel icon at 96 device pixels:
// drawn at that size, not a 32-pixel picture blown up three times.
TEST(MessageBoxIconsTest, AreDrawnAtTheSizeShown) {
    CrispMessageIconsStyle style;
    for (QStyle::StandardPixmap kind : {QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxInformation,
                                        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical}) {
        SCOPED_TRACE(kind);
        const QIcon icon = style.standardIcon(kind);
        // 48 logical pixels at a ratio of 2.0 make 96 device pixels; deviceIndependentSize()
        // divides by the ratio again and gives 48.
        const QPixmap shown = icon.pixmap(QSize(48, 48), 2.0);
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(48, 48));
        const QImage drawn = shown.toImage();
        ASSERT_EQ(drawn.size(), QSize(96, 96));
        // This is what an enlarged small icon would look like: 32 pixels scaled by three to 96.
        // Equality with it would mean that no larger drawing was made.
        const QImage blownUp = icon.pixmap(QSize(32, 32), 1.0).toImage().scaled(96, 96);
        EXPECT_NE(drawn, blownUp);
        // Column 48 is the middle and row 80 is five sixths of the way down, so the drawing has to
        // reach the lower part of the 96-pixel square.
        EXPECT_GT(qAlpha(drawn.pixel(48, 80)), 0);
    }
}

TEST_F(LookAndFeelTest, TheWindowShowsTheProgramIcon) {
    WriteSettings("[QOVA]\nGroups=標準\n");
    DeskTopBMPWindow window;
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
}

// A picture saved with a palette (what many tools write for few colours)
// previews in its colours, at the area's size.
TEST_F(LookAndFeelTest, APalettePngPreviewsInItsColours) {
    struct Case {
        const char* name;
        QImage::Format format;
        int colours;
    } cases[] = {{"indexed8.png", QImage::Format_Indexed8, 16}, {"mono.png", QImage::Format_Mono, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(320, 240, c.format);
        // Entry 1 is yellow and the others are black, and fill(1) gives every pixel index 1. A
        // preview that lost the palette would not come out yellow.
        QList<QRgb> table(c.colours, qRgb(0, 0, 0));
        table[1] = qRgb(255, 255, 0);
        picture.setColorTable(table);
        picture.fill(1);
        const QString path = QString::fromStdString(Folder()) + "/" + c.name;
        ASSERT_TRUE(picture.save(path, "PNG"));
        WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + path.toStdString() + "\n");
        DeskTopBMPWindow window;
        window.List1->setCurrentRow(0);
        WaitForPictures(window);
        const QImage shown = window.Image1->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        // The picture has a single colour, so scaling to the area cannot blend in another one and
        // the corners, the centre and an odd spot can be compared exactly.
        for (const QPoint at : {QPoint(0, 0), QPoint(shown.width() / 2, shown.height() / 2),
                                QPoint(shown.width() - 1, shown.height() - 1), QPoint(3, 5)})
            EXPECT_EQ(shown.pixelColor(at), QColor(255, 255, 0)) << at.x() << "," << at.y();
    }
}

TEST_F(LookAndFeelTest, AnyKeyClosesTheFullScreenViewAsAClickDoes) {
    const std::string picture = MakePicture("view.png", 320, 200);
    // Row 1 names a file that was not created: the view has to open and close for it too, just
    // without a picture.
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + picture + "\n2=" + Folder() + "/missing.png\n");
    DeskTopBMPWindow window;
    window.show();
    struct Case {
        int row;
        Qt::Key key;
    } cases[] = {{0, Qt::Key_Escape}, {0, Qt::Key_Space}, {0, Qt::Key_A}, {1, Qt::Key_Escape}, {1, Qt::Key_Return}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.key);
        window.List1->setCurrentRow(c.row);
        QTest::mouseClick(window.Image1, Qt::LeftButton);
        // A QPointer turns null when its object is destroyed, which is how the closing is seen
        // below.
        QPointer<FullScreenView> view = window.findChild<FullScreenView*>();
        ASSERT_FALSE(view.isNull());
        WaitForPictures(window);
        EXPECT_EQ(view->picture().isNull(), c.row == 1);
        // The keys reach the view, not the window behind it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        ASSERT_EQ(QApplication::focusWidget(), view.data());
        QTest::keyClick(QApplication::focusWidget(), c.key);
        // deleteLater() takes effect when its event is delivered. Sending it here destroys the
        // view before the check, and keeps the next round's findChild from meeting the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
        EXPECT_TRUE(window.isVisible());
    }
}

// The rows of `image` that hold a pixel clearly darker than `background`.
std::vector<int> InkedRows(const QImage& image, int x0, int x1, QRgb background, int contrast) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) + contrast < qGray(background)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(LookAndFeelTest, CaptionsAboveControlsEndBeforeThemWithTheirUnderlines) {
    WriteSettings("[QOVA]\nGroups=標準\n");
    DeskTopBMPWindow window;
    window.show();
    for (QLabel* label : {window.Label4, window.Label1}) {
        SCOPED_TRACE(label->objectName().toStdString());
        QWidget* control = label->buddy();
        ASSERT_NE(control, nullptr);
        // Both rectangles are mapped to the window, so they can be compared even if the label and
        // its control have different parents.
        const QRect caption(label->mapTo(&window, QPoint(0, 0)), label->size());
        const QRect below(control->mapTo(&window, QPoint(0, 0)), control->size());
        // bottom() is the caption's last row: with a control starting at row 20 it may be 19 at
        // most, so the two may touch but not overlap.
        EXPECT_LE(caption.bottom(), below.top() - 1);
        EXPECT_EQ(label->y(), 0 + (label == window.Label1 ? Twips(840) : 0));  // the place stays

        // The access key's underline is drawn within the caption.
        const QImage drawn = label->grab().toImage();
        // The background is sampled in the top right corner of the caption.
        const QRgb background = drawn.pixel(drawn.width() - 1, 0);
        std::vector<int> rows = InkedRows(drawn, 0, drawn.width(), background, 60);
        ASSERT_FALSE(rows.empty());
        EXPECT_LT(rows.back(), drawn.height());
        // The same text without its access key serves as the reference. text() returns a copy, so
        // removing the ampersand leaves the real label alone.
        CaptionLabel plain(label->text().remove(QLatin1Char('&')), label->parentWidget());
        plain.resize(label->size());
        plain.FitToLetters();
        // The size is set again after FitToLetters, because images of different sizes would differ
        // even without an underline.
        plain.resize(label->size());
        EXPECT_NE(plain.grab().toImage(), drawn) << "no underline below the access key";
    }

    // The frame's top line runs through its caption, above the album selector.
    const QImage frame = window.Frame1->grab().toImage();
    const int x = frame.width() - Twips(120);
    // One pixel column near the right edge is scanned, with the colour at half height as
    // background, so the first inked row is the frame's top line.
    const std::vector<int> line = InkedRows(frame, x, x + 1, frame.pixel(x, frame.height() / 2), 30);
    ASSERT_FALSE(line.empty());
    EXPECT_LT(line.front(), window.Picture2->y() + window.Label4->y());
    EXPECT_GT(line.front(), 0);
}

TEST_F(LookAndFeelTest, ALongPathKeepsItsEndReadableAndShowsWhollyAsTooltip) {
    const QString folder = QString::fromStdString(Folder()) +
                           Utf8("/ピクチャ/旅の写真/二〇二六年 夏休み/北海道と東北地方/札幌と小樽と函館");
    const QString path = folder + Utf8("/美瑛の丘から見た夕焼けと雲.png");
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=" + path.toStdString() + "\n2=/p/short.png\n");
    DeskTopBMPWindow window;
    window.List1->setCurrentRow(0);
    // Label3 keeps the whole path as its text; the shortening shows in ShownLines alone.
    EXPECT_EQ(window.Label3->text(), path);
    EXPECT_EQ(window.Label3->toolTip(), path);
    const QStringList lines = window.Label3->ShownLines();
    const QFontMetrics metrics = window.Label3->fontMetrics();
    ASSERT_GE(lines.size(), 2);
    // The lines have to fit the label in both directions: together in height, and one by one in
    // width.
    EXPECT_LE(lines.size() * metrics.lineSpacing(), window.Label3->height());
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), window.Label3->width());
    EXPECT_TRUE(lines.back().endsWith(Utf8("/美瑛の丘から見た夕焼けと雲.png"))) << lines.back().toStdString();
    EXPECT_TRUE(lines.front().startsWith(QString::fromStdString(Folder())));
    // U+2026 is the ellipsis. It ends the line before the last, so the cut falls in the folders
    // and the file name stays whole.
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QChar(0x2026)));

    // A path that fits is shown whole.
    window.List1->setCurrentRow(1);
    EXPECT_EQ(window.Label3->ShownLines(), QStringList{QStringLiteral("/p/short.png")});
}

TEST_F(LookAndFeelTest, ThePictureListShowsPlainlyThatItHasTheKeyboard) {
    WriteSettings("[QOVA]\nGroups=標準\n[標準]\n1=/p/a.png\n2=/p/b.png\n");
    DeskTopBMPWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Grabbed before the list gets the focus, as the reference without a ring.
    const QImage without = window.List1->grab().toImage();
    window.List1->setFocus();
    ASSERT_TRUE(window.List1->hasFocus());
    const QImage with = window.List1->grab().toImage();
    // A ring of the selection colour along the list's inner edge, all round
    // the rows.
    const QColor ring = window.List1->palette().color(QPalette::Active, QPalette::Highlight);
    // The viewport's corner in the list's coordinates. Offset -1 is just outside at the top and
    // left; the width or height itself is just outside at the right and bottom, since an area 100
    // high has rows 0 to 99.
    const QPoint inside = window.List1->viewport()->mapTo(window.List1, QPoint(0, 0));
    const QSize area = window.List1->viewport()->size();
    for (const QPoint at : {inside + QPoint(area.width() / 2, -1), inside + QPoint(-1, area.height() / 2),
                            inside + QPoint(area.width() / 2, area.height()),
                            inside + QPoint(area.width(), area.height() / 2)}) {
        EXPECT_EQ(with.pixelColor(at), ring) << at.x() << "," << at.y();
        EXPECT_NE(without.pixelColor(at), ring) << at.x() << "," << at.y();
    }
}

TEST_F(LookAndFeelTest, ScheduleCaptionsStandNearerTheirOwnBoxes) {
    PicSet behaviour("");
    PicSetDialog dialog(behaviour);
    dialog.show();
    // A weekday's caption ends nearer its own box than the next box begins.
    for (int day = 0; day + 1 < PicSet::kWeekdays; ++day) {
        SCOPED_TRACE(day);
        QCheckBox* box = dialog.Check4[static_cast<size_t>(day)];
        QCheckBox* next = dialog.Check4[static_cast<size_t>(day + 1)];
        // The style computes both rectangles from this option, so it needs the box's own state,
        // font and caption.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const int captionEnd = box->x() + text.left() + box->fontMetrics().horizontalAdvance(box->text());
        const int ownGap = text.left() - indicator.right();
        // The next box is taken to place its indicator as this one does. With a box at 10, an
        // indicator from 0 to 12, text at 18 and a caption 14 wide, the caption ends at 42 and the
        // own gap is 6; a next box at 60 leaves 18.
        const int nextGap = next->x() + indicator.left() - captionEnd;
        EXPECT_LT(ownGap, nextGap);
        EXPECT_GT(nextGap, 0);
    }
    // "月" and "時 から" follow their boxes and end before the next one.
    const std::pair<QLabel*, std::pair<QWidget*, QWidget*>> captions[] = {
        {dialog.Label1, {dialog.Text1, dialog.Text2}}, {dialog.Label3, {dialog.Text3, dialog.Text4}}};
    for (const auto& [label, boxes] : captions) {
        SCOPED_TRACE(label->text().toStdString());
        const int ownGap = label->x() - (boxes.first->geometry().right() + 1);
        // The end is measured from the text, not from the label's width, which may be larger than
        // its letters.
        const int end = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        const int nextGap = boxes.second->x() - end;
        EXPECT_GT(ownGap, 0);
        EXPECT_GT(nextGap, 0);
        EXPECT_LE(ownGap, nextGap);
    }
}

}  // namespace
}  // namespace hinatamado::testing
