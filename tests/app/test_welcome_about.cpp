// The welcome window and the About window: their texts, the links through
// the desktop seam and the "don't show again" choice.

#include "About.h"
#include "AppPaths.h"
#include "ErgometerPicture.h"
#include "Fwelcomescreen.h"
#include "RecordingOpener.h"
#include "RecordingSink.h"
#include "Settings.h"
#include "Shell.h"
#include "TestEnv.h"
#include "Version.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses the label's rich text and returns only what is shown, so link markup does not affect
// comparisons.
QString plainText(const QLabel *label)
{
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

// Settings are reloaded before and after each test, so a choice saved by one test does not reach
// the next. The opener records the files and URLs it is asked to open.
class WelcomeAboutTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::Instance().Reload(); }
    void TearDown() override { Settings::Instance().Reload(); }

    TestEnv env;
    RecordingSink sink;
    RecordingOpener opener;
};

TEST_F(WelcomeAboutTest, WelcomeShowsItsLinesInOrder)
{
    TWelcomeScreenForm form;
    EXPECT_EQ(form.windowTitle(), "Welcome Screen");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.HeadingLabel->text(), "Korvel 614K Analysis Software");
    EXPECT_EQ(plainText(form.ManualLinkLabel), "How to get started (for more information, see the software manual):");
    // The plain-text check above cannot see the link, so the anchor text is checked in the markup.
    EXPECT_TRUE(form.ManualLinkLabel->text().contains(">software manual</a>"));

    // One label per line, in this order. Trailing spaces are part of the expected text.
    const QStringList expected = {
        "- Close the welcome screen",
        "- Create a group",
        "- Select the new group and create a person",
        "- Select the new person and click one of the test buttons to start the test",
        "Important!",
        "Before testing, the operator should review the entire protocol operation ",
        "with the subject, explaining the work, which will be required, and the",
        "duration of the procedure. As a precaution, it may be advisable that",
        "prior to beginning an exercise protocol each subject consults with",
        "a physician.",
    };
    QStringList shown;
    for (const QLabel *l : form.TextLabels)
        shown << l->text();
    EXPECT_EQ(shown, expected);

    EXPECT_EQ(plainText(form.MakerLinkLabel), Shell::makerWebSite());
    EXPECT_EQ(form.findChild<QCheckBox *>("DontShowCheckBox")->text(), "Don't show welcome screen again");
    EXPECT_EQ(form.findChild<QPushButton *>("CloseButton")->text(), "Close");
}

// "Close", Escape and Enter close the window, and keep the "don't show"
// choice only when it is ticked (Space on the box is how a keyboard user
// ticks it). The keys go to wherever the keyboard is in the shown window.
struct CloseCase {
    // Shown by SCOPED_TRACE to tell the cases apart.
    const char *name;
    bool ticked;
    int key; // 0: the Close button
    // The value the welcome setting must have after closing.
    bool welcomingAfter;
    // Whether the settings file must exist afterwards holding "Welcoming Screen=0".
    bool fileWritten;
};

TEST_F(WelcomeAboutTest, WelcomeCloseRemembersTheChoiceOnlyWhenTicked)
{
    const CloseCase cases[] = {
        {"ticked", true, 0, false, true},
        {"not ticked", false, 0, true, false},
        {"Escape", false, Qt::Key_Escape, true, false},
        {"Enter", false, Qt::Key_Return, true, false},
        {"keypad Enter", false, Qt::Key_Enter, true, false},
        {"Escape after ticking", true, Qt::Key_Escape, false, true},
        {"Enter after ticking", true, Qt::Key_Return, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the file gone and the settings reloaded, each case starts from the defaults, with
        // the welcome screen on and nothing on disk.
        QFile::remove(AppPaths::settingsFile());
        Settings::Instance().Reload();
        TWelcomeScreenForm form;
        form.show();
        ASSERT_TRUE(form.isVisible());
        if (c.key == 0) {
            form.findChild<QCheckBox *>("DontShowCheckBox")->setChecked(c.ticked);
            form.findChild<QPushButton *>("CloseButton")->click();
        } else {
            // Key clicks go to the focused widget, so the window must be active and hold the focus
            // first.
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            ASSERT_NE(QApplication::focusWidget(), nullptr) << "the keyboard has a place in the window";
            if (c.ticked) {
                // Focus is moved to the check box, so Space ticks it as a keyboard user would.
                form.DontShowCheckBox->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                ASSERT_TRUE(form.DontShowCheckBox->isChecked());
            }
            // The closing key goes to whatever holds the focus, the check box if it was just
            // ticked.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key));
        }

        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(Settings::Instance().GetWelcomingScreen(), c.welcomingAfter);
        const std::string text = readFile(AppPaths::settingsFile());
        if (c.fileWritten)
            EXPECT_NE(text.find("\nWelcoming Screen=0\n"), std::string::npos) << text;
        else
            EXPECT_EQ(text, "<missing>");
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(WelcomeAboutTest, WelcomeManualLinkOpensTheManualOrSaysWhyNot)
{
    enum class Outcome { Opened, Missing, NoViewer };
    struct Case {
        const char *name;
        bool manualPresent;
        bool desktopOpens;
        Outcome outcome;
    };
    const Case cases[] = {{"no manual", false, true, Outcome::Missing},
                          {"manual beside the program", true, true, Outcome::Opened},
                          {"no program for PDF files", true, false, Outcome::NoViewer}};
    // The manual is looked for beside the test program.
    const QString manual = env.programDir() + "/614KManual.pdf";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        opener.files.clear();
        // Decides whether the opener reports success, so the no-viewer case can fail the open.
        opener.opens = c.desktopOpens;
        QFile::remove(manual);
        if (c.manualPresent) {
            // A few bytes are enough, since only the file's presence is checked before it is
            // handed to the opener.
            ASSERT_TRUE(writeFile(manual, "%PDF-1.4\n"));
        }
        TWelcomeScreenForm form;
        // Emitting the signal runs the same handler a click on the link would.
        emit form.ManualLinkLabel->linkActivated(QStringLiteral("open"));
        switch (c.outcome) {
        case Outcome::Opened:
            EXPECT_EQ(opener.files, QStringList{manual});
            EXPECT_TRUE(sink.messages.empty());
            break;
        case Outcome::Missing:
            // A missing manual is reported without trying to open anything.
            EXPECT_TRUE(opener.files.isEmpty());
            EXPECT_EQ(sink.texts(), std::vector<std::string>{"614KManual.pdf not found!"});
            break;
        case Outcome::NoViewer:
            EXPECT_EQ(opener.files, QStringList{manual});
            ASSERT_EQ(sink.messages.size(), 1u);
            // The opener was asked and failed, so one warning names the full path of the manual.
            EXPECT_EQ(sink.messages[0].text, Shell::manualNotOpened(manual).toStdString());
            EXPECT_NE(sink.messages[0].text.find(manual.toStdString()), std::string::npos);
            EXPECT_EQ(sink.messages[0].icon, Notify::Icon::Warning);
            break;
        }
    }
}

TEST_F(WelcomeAboutTest, WelcomeMakerLinkOpensTheWebSite)
{
    TWelcomeScreenForm form;
    emit form.MakerLinkLabel->linkActivated(QStringLiteral("open"));
    // The maker link is opened as a URL, never as a file.
    EXPECT_EQ(opener.urls, QStringList{Shell::makerWebSite()});
    EXPECT_TRUE(opener.files.isEmpty());
}

TEST_F(WelcomeAboutTest, AboutShowsProductAndVersion)
{
    TAboutBoxForm form;
    EXPECT_EQ(form.ProductNameLabel->text(), "Korvel 614K Analysis Software");
    // The shown version is the program's own version without the build number.
    const QString fileVersion = QString::fromLatin1(KadVersion::FileVersion);
    // Keeps the first three dot-separated parts of the version, so "a.b.c.d" shows as "Version
    // a.b.c".
    EXPECT_EQ(form.VersionLabel->text(), "Version " + fileVersion.section('.', 0, 2));
    EXPECT_EQ(form.VersionLabel->text(), "Version 3.0.4");
}

TEST_F(WelcomeAboutTest, AboutLinksShowTheHandAndOpenTheMakersSite)
{
    TAboutBoxForm form;
    const char *const links[] = {"DistributionLinkLabel", "AddressLinkLabel", "WebLinkLabel"};
    for (const char *name : links) {
        SCOPED_TRACE(name);
        opener.urls.clear();
        auto *label = form.findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr);
        // Each link label shows the pointing hand, while the form itself keeps the arrow checked
        // below.
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        emit label->linkActivated(QStringLiteral("open"));
        EXPECT_EQ(opener.urls, QStringList{Shell::makerWebSite()});
    }
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(plainText(form.WebLinkLabel), Shell::makerWebSite());
}

TEST(ErgometerPictureTest, DrawsInTheGivenColoursWithinTheRectangle)
{
    // Drawn into the middle of a larger image: the outline appears in both
    // colours, and nothing spills outside the rectangle it was given.
    QImage image(300, 200, QImage::Format_ARGB32);
    // White background, so any pixel that is not pure white was painted.
    image.fill(Qt::white);
    const QRect target(50, 40, 200, 120);
    {
        QPainter p(&image);
        TErgometerPicture::draw(p, target, Qt::black, Qt::red);
    }
    // Anti-aliased pixels inside the rectangle that are neither pure black nor pure red count
    // toward nothing.
    int line = 0, accent = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (px == qRgb(255, 255, 255))
                continue;
            if (!target.contains(x, y))
                ++outside;
            else if (px == qRgb(0, 0, 0))
                ++line;
            else if (px == qRgb(255, 0, 0))
                ++accent;
        }
    EXPECT_GT(line, 100);
    EXPECT_GT(accent, 100);
    // Any painted pixel outside the target rectangle, whatever its colour, fails the test.
    EXPECT_EQ(outside, 0);
}

} // namespace
