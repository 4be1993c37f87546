/*
 * Builds the welcome window: the application title, the two drawings, a line with a link to the
 * manual, the start-up and safety lines, a link to the maker's site, and a row with a tick box and
 * Close. Close, Escape and Enter all go through CloseButtonClick. It stores the setting only when
 * the box is ticked and then hides the window. Each time the window is shown, the keyboard moves
 * to Close and the window is fitted to its contents and centred on its screen.
 */
#include "Fwelcomescreen.h"

#include "ErgometerPicture.h"
#include "Notify.h"
#include "Settings.h"
#include "Shell.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// What a new user does first, and the safety note every operator must read.
// The lines are kept as they are broken here.
const char *const startLines[] = {
    "- Close the welcome screen",
    "- Create a group",
    "- Select the new group and create a person",
    "- Select the new person and click one of the test buttons to start the test",
};
// Each string becomes its own label, so the breaks here are the breaks on screen.
const char *const importantLines[] = {
    "Before testing, the operator should review the entire protocol operation ",
    "with the subject, explaining the work, which will be required, and the",
    "duration of the procedure. As a precaution, it may be advisable that",
    "prior to beginning an exercise protocol each subject consults with",
    "a physician.",
};

// Plain text makes characters such as < or & show as typed instead of being read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The three parts are HTML-escaped and only the middle one is wrapped in an anchor. The handlers
// connect to linkActivated and ignore the href, and the interaction flags let both the mouse and
// the keyboard activate the link.
QLabel *linkLabel(const QString &before, const QString &link, const QString &after, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(before.toHtmlEscaped() + QStringLiteral("<a href=\"open\">") + link.toHtmlEscaped() +
                   QStringLiteral("</a>") + after.toHtmlEscaped());
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent, and the hint asks the window
// manager to keep it above other windows.
TWelcomeScreenForm::TWelcomeScreenForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WelcomeScreenForm"));
    setWindowTitle(QStringLiteral("Welcome Screen"));

    HeadingLabel = plainLabel(QString::fromStdString(Notify::applicationTitle()), this);
    HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
    QFont heading = HeadingLabel->font();
    heading.setBold(true);
    // The heading is bold and 1.6 times the label's font size.
    heading.setPointSizeF(heading.pointSizeF() * 1.6);
    HeadingLabel->setFont(heading);

    auto *pictures = new QHBoxLayout;
    // The ergometer takes stretch 1, so it gets all spare width, while the logo keeps its size
    // hint and sits at the bottom of the row.
    pictures->addWidget(new TErgometerPicture(this), 1);
    pictures->addWidget(new TMakerLogo(this), 0, Qt::AlignBottom);

    auto *text = new QVBoxLayout;
    ManualLinkLabel = linkLabel(QStringLiteral("How to get started (for more information, see the "),
                                QStringLiteral("software manual"), QStringLiteral("):"), this);
    ManualLinkLabel->setObjectName(QStringLiteral("ManualLinkLabel"));
    connect(ManualLinkLabel, &QLabel::linkActivated, this, &TWelcomeScreenForm::ManualLinkClick);
    text->addWidget(ManualLinkLabel);

    // Labels are numbered from the list size before appending: the four start lines are TextLabel1
    // to TextLabel4, "Important!" is TextLabel5 and the safety lines are TextLabel6 to
    // TextLabel10.
    const auto addLine = [&](const QString &line) {
        QLabel *label = plainLabel(line, this);
        label->setObjectName(QStringLiteral("TextLabel%1").arg(TextLabels.size() + 1));
        TextLabels << label;
        text->addWidget(label);
        return label;
    };
    for (const char *line : startLines)
        addLine(QString::fromUtf8(line));
    // One text line of space separates the start-up steps from the safety note.
    text->addSpacing(fontMetrics().height());
    QLabel *important = addLine(QStringLiteral("Important!"));
    QFont bold = important->font();
    bold.setBold(true);
    important->setFont(bold);
    for (const char *line : importantLines)
        addLine(QString::fromUtf8(line));

    // With empty text before and after, the whole label is the link, showing the text from
    // Shell::makerWebSite.
    MakerLinkLabel = linkLabel(QString(), Shell::makerWebSite(), QString(), this);
    MakerLinkLabel->setObjectName(QStringLiteral("MakerLinkLabel"));
    connect(MakerLinkLabel, &QLabel::linkActivated, this, &TWelcomeScreenForm::MakerLinkClick);

    DontShowCheckBox = new QCheckBox(QStringLiteral("Don't show welcome screen again"), this);
    DontShowCheckBox->setObjectName(QStringLiteral("DontShowCheckBox"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // As the default button, Close answers Enter when the focus is on another button.
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &TWelcomeScreenForm::CloseButtonClick);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DontShowCheckBox);
    bottom->addStretch();
    bottom->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(HeadingLabel, 0, Qt::AlignHCenter);
    layout->addLayout(pictures);
    layout->addLayout(text);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(MakerLinkLabel, 0, Qt::AlignHCenter);
    layout->addLayout(bottom);
    // The window is held at its layout's size, and showEvent sizes it again before centring.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TWelcomeScreenForm::CloseButtonClick()
{
    // Only a ticked box is stored. Closing with it unticked writes nothing, so the stored setting
    // stays as it was.
    if (DontShowCheckBox->isChecked()) {
        Settings::Instance().SetWelcomingScreen(false);
        Settings::Instance().Save();
    }
    // The window is only hidden, so the same object with its widgets can be shown again later.
    hide();
}

void TWelcomeScreenForm::ManualLinkClick() { Shell::openManual(); }

void TWelcomeScreenForm::MakerLinkClick() { Shell::openMakerWebSite(); }

void TWelcomeScreenForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only the plain key counts, or the keypad Enter, which carries KeypadModifier.
        // Ctrl+Return or Shift+Escape falls through to the base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            CloseButtonClick();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not taken above get QWidget's default handling.
    QWidget::keyPressEvent(event);
}

void TWelcomeScreenForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The keyboard starts on "Close", so that Enter and Escape reach the
    // window at once.
    CloseButton->setFocus(Qt::OtherFocusReason);
    // adjustSize runs first so that frameGeometry has the final size when it is centred.
    adjustSize();
    // If the widget has no screen yet, the primary screen is used; if there is none either, the
    // window is not moved.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // The centre of the available area leaves out space the desktop reserves, such as a
        // taskbar.
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}
