#include "Testparams.h"

#include "Clock.h"
#include "DialogRunner.h"
#include "HeartRateRecorder.h"
#include "HeartRateSupply.h"
#include "Ckadperson.h"
#include "KadDateTime.h"
#include "KadText.h"
#include "Kadbdatamanager.h"
#include "Notify.h"
#include "Newtestinfo.h"
#include "Ppacer.h"
#include "TestMetronome.h"
#include "TestPictures.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TTestForm::AnalysisOpener analysisOpener;

const QString startCaption = QStringLiteral("Start");
const QString soundOffHint = QStringLiteral("Press to Enable Metronom Sound");
const QString soundOnHint = QStringLiteral("Press to Disable Metronom Sound");

QFrame *pacerShape(const QColor &colour, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFixedSize(27, 27);
    f->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 6px;")
                         .arg(colour.name()));
    return f;
}

} // namespace

void TTestForm::SetAnalysisOpener(AnalysisOpener opener) { analysisOpener = std::move(opener); }

TTestForm::TTestForm(int personId, QWidget *parent) : QDialog(parent), personId_(personId)
{
    if (const CKadPerson *person = CKadBDataManager::Instance().FindPersonById(personId))
        personCreated_ = person->GetCreated();
    setWindowTitle(QStringLiteral("Test Window"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Everything lies on a scrolled page: on a small screen (or a large
    // scale factor) the window keeps to the screen and its controls are
    // reached by scrolling.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Page = new QScrollArea(this);
    Page->setObjectName(QStringLiteral("TestPageScrollArea"));
    Page->setFrameShape(QFrame::NoFrame);
    Page->setWidgetResizable(true);
    auto *page = new QWidget(Page);
    page->setObjectName(QStringLiteral("TestPage"));
    Page->setWidget(page);
    outer->addWidget(Page);
    auto *top = new QGridLayout(page);
    operate_ = new QGridLayout;
    top->addLayout(operate_, 0, 0, 2, 1);

    // Centre: the picture, the instructions, the time description and the
    // entry countdown.
    auto *centre = new QVBoxLayout;
    auto *panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameShape(QFrame::StyledPanel);
    panel3->setFrameShadow(QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel3);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    Image = new TTestPicture(panel3);
    panelLayout->addWidget(Image);
    centre->addWidget(panel3, 3);
    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setReadOnly(true);
    InfoMemo->setFocusPolicy(Qt::NoFocus);
    centre->addWidget(InfoMemo, 2);
    TimeCommentLabel = new QLabel(this);
    TimeCommentLabel->setObjectName(QStringLiteral("TimeCommentLabel"));
    // Its texts change while the test runs: they wrap within the column and
    // two lines are kept for them, so that a longer one neither widens the
    // page nor needs more height than the window has.
    TimeCommentLabel->setWordWrap(true);
    TimeCommentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TimeCommentLabel->setMinimumHeight(2 * TimeCommentLabel->fontMetrics().lineSpacing());
    centre->addWidget(TimeCommentLabel);
    EnterProgressBar = new QProgressBar(this);
    EnterProgressBar->setObjectName(QStringLiteral("EnterProgressBar"));
    EnterProgressBar->setRange(0, 30);
    EnterProgressBar->setTextVisible(false);
    EnterProgressBar->setVisible(false);
    centre->addWidget(EnterProgressBar);
    top->addLayout(centre, 0, 1, 2, 1);

    // Right: the clock, the metronome, the buttons.
    auto *right = new QVBoxLayout;
    ClockGroupBox = new QGroupBox(this);
    ClockGroupBox->setObjectName(QStringLiteral("ClockGroupBox"));
    auto *clockLayout = new QVBoxLayout(ClockGroupBox);
    Clock = new ::TClock(ClockGroupBox);
    Clock->setMinimumSize(140, 140);
    clockLayout->addWidget(Clock, 1);
    TimeEdit = new QLineEdit(QStringLiteral("00:00"), ClockGroupBox);
    TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
    TimeEdit->setReadOnly(true);
    TimeEdit->setFocusPolicy(Qt::NoFocus);
    TimeEdit->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Times New Roman"));
    big.setPointSize(20);
    big.setBold(true);
    TimeEdit->setFont(big);
    clockLayout->addWidget(TimeEdit);
    right->addWidget(ClockGroupBox, 1);

    HeartRateGroupBox = new QGroupBox(QStringLiteral("Heart Rate [bpm]"), this);
    HeartRateGroupBox->setObjectName(QStringLiteral("HeartRateGroupBox"));
    auto *heartLayout = new QVBoxLayout(HeartRateGroupBox);
    HeartRateLabel = new QLabel(QStringLiteral("--"), HeartRateGroupBox);
    HeartRateLabel->setObjectName(QStringLiteral("HeartRateLabel"));
    HeartRateLabel->setAlignment(Qt::AlignCenter);
    QFont huge = big;
    huge.setPointSize(28);
    HeartRateLabel->setFont(huge);
    heartLayout->addWidget(HeartRateLabel);
    HeartRateStateLabel = new QLabel(HeartRateGroupBox);
    HeartRateStateLabel->setObjectName(QStringLiteral("HeartRateStateLabel"));
    HeartRateStateLabel->setAlignment(Qt::AlignCenter);
    HeartRateStateLabel->setWordWrap(true);
    heartLayout->addWidget(HeartRateStateLabel);
    HeartRateGroupBox->setVisible(false);
    right->addWidget(HeartRateGroupBox);

    PacerGroupBox = new QGroupBox(QStringLiteral("Metronome"), this);
    PacerGroupBox->setObjectName(QStringLiteral("PacerGroupBox"));
    PacerGroupBox->setToolTip(soundOnHint);
    PacerGroupBox->installEventFilter(this);
    auto *pacerLayout = new QHBoxLayout(PacerGroupBox);
    PacerRedShape = pacerShape(QColor(Qt::red), PacerGroupBox);
    PacerRedShape->setObjectName(QStringLiteral("PacerRedShape"));
    PacerLimeShape = pacerShape(QColor(0, 255, 0), PacerRedShape);
    PacerLimeShape->setObjectName(QStringLiteral("PacerLimeShape"));
    PacerLimeShape->move(0, 0);
    pacerLayout->addStretch();
    pacerLayout->addWidget(PacerRedShape);
    pacerLayout->addStretch();
    right->addWidget(PacerGroupBox);
    MetronomeStateLabel = new QLabel(this);
    MetronomeStateLabel->setObjectName(QStringLiteral("MetronomeStateLabel"));
    MetronomeStateLabel->setWordWrap(true);
    right->addWidget(MetronomeStateLabel);

    ControlBitBtn = new QPushButton(TestPictures::GlyphIcon(TestPictures::Glyph::Start), startCaption, this);
    ControlBitBtn->setObjectName(QStringLiteral("ControlBitBtn"));
    ControlBitBtn->setDefault(true);
    AbortBitBtn = new QPushButton(TestPictures::GlyphIcon(TestPictures::Glyph::Abort), QStringLiteral("Abort"), this);
    AbortBitBtn->setObjectName(QStringLiteral("AbortBitBtn"));
    AbortBitBtn->setAutoDefault(false);
    right->addWidget(ControlBitBtn);
    right->addWidget(AbortBitBtn);
    top->addLayout(right, 0, 2, 2, 1);
    top->setColumnStretch(0, 3);
    top->setColumnStretch(1, 3);
    top->setColumnStretch(2, 2);

    connect(ControlBitBtn, &QPushButton::clicked, this, &TTestForm::ControlBitBtnClick);
    connect(AbortBitBtn, &QPushButton::clicked, this, &TTestForm::AbortBitBtnClick);

    // The timer only asks the protocol to catch up with the steady clock, so
    // its own rate and lateness do not matter for the test time.
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName(QStringLiteral("ClockTimer"));
    ClockTimer->setInterval(100);
    connect(ClockTimer, &QTimer::timeout, this, &TTestForm::ClockTimerTimer);

    resize(699, 466);
}

TTestForm::~TTestForm()
{
    // The recorder borrows the source; neither outlives the protocol.
    if (protocol_)
        protocol_->SetHeartRate(nullptr);
    heartRecorder_.reset();
    heartSource_.reset();
    // The pacer's thread ends before the window's controls go.
    pacer_.reset();
    metronome_.reset();
}

void TTestForm::InitProtocol(std::unique_ptr<TestProtocol> protocol, const QString &caption)
{
    protocol_ = std::move(protocol);
    protocol_->Changed = [this] { Refresh(); };
    protocol_->Stopped = [this] { StopTest(); };
    protocol_->Finished = [this] { EndOfTest(); };
    if (protocol_->MetronomeOn()) {
        pacer_ = std::make_unique<TPPacer>(protocol_->PacerPeriod());
        connect(pacer_.get(), &TPPacer::Beat, this, &TTestForm::PacerTick);
    }
    PacerGroupBox->setVisible(protocol_->MetronomeOn());
    metronome_ = std::make_unique<TestMetronome>(protocol_->MetronomeOn(), protocol_->PacerPeriod());
    metronome_->Changed = [this] { MetronomeStateLabel->setText(metronome_->Text()); };
    MetronomeStateLabel->setText(metronome_->Text());
    setWindowTitle(caption);

    // A strap connects as the window opens, so its value is there before
    // "Start". Losing it only changes what is shown.
    heartSource_ = HeartRateSupply::Open();
    if (heartSource_) {
        heartRecorder_ = std::make_unique<HeartRateRecorder>(heartSource_.get());
        protocol_->SetHeartRate(heartRecorder_.get());
        connect(heartSource_.get(), &HeartRateSource::Measured, this, &TTestForm::ShowHeartRate);
        connect(heartSource_.get(), &HeartRateSource::StateChanged, this, &TTestForm::ShowHeartRate);
        HeartRateGroupBox->setVisible(true);
        heartSource_->Start();
    }
    ShowHeartRate();
    Refresh();
}

void TTestForm::ShowHeartRate()
{
    if (!heartSource_)
        return;
    const HeartRateState state = heartSource_->State();
    const bool live = state == HeartRateState::Connected && heartSource_->LastBpm() > 0;
    HeartRateLabel->setText(live ? QString::number(heartSource_->LastBpm()) : QStringLiteral("--"));
    // Without Bluetooth the reason is said in full; otherwise the state.
    HeartRateStateLabel->setText(state == HeartRateState::Unavailable ? heartSource_->Detail()
                                                                      : HeartRateSource::StateText(state));
}

QString TTestForm::TestCaption(const QString &kindWord, const CKadPerson &person)
{
    return kindWord + QStringLiteral("test for") + QLatin1Char(' ') + KadText::toDisplay(person.GetLastName())
           + QLatin1Char(' ') + KadText::toDisplay(person.GetFirstName());
}

void TTestForm::ControlBitBtnClick()
{
    if (ControlBitBtn->text() == startCaption) {
        ControlBitBtn->setEnabled(false);
        StartTest();
        return;
    }
    ShowAnalysis();
    CloseWith(QDialog::Accepted);
}

std::string TTestForm::AbortQuestionText() { return "Abort the running test? Nothing will be stored."; }

void TTestForm::AbortBitBtnClick()
{
    // A running test is not thrown away by a slip of the hand. The test
    // goes on while the question is open.
    if (protocol_->Running() && !Notify::askYesNo(AbortQuestionText(), Notify::Icon::Question))
        return;
    protocol_->Abort();
    CloseWith(AbortResult);
}

void TTestForm::StartTest()
{
    pictureSinceMs_ = KadDateTime::clock().steadyMs();
    protocol_->Start();
    if (pacer_ && protocol_->PacerRunning()) {
        metronome_->Start();
        pacer_->Resume();
    }
    ClockTimer->start();
}

void TTestForm::ShowAnalysis()
{
    if (analysisOpener && storedTestId_ >= 0)
        analysisOpener(protocol_->Kind(), storedTestId_);
}

void TTestForm::StopTest()
{
    // The metronome goes quiet before any message of the end is shown.
    if (pacer_)
        pacer_->Terminate();
    metronome_->Stop();
    PacerGroupBox->setVisible(false);
    ClockTimer->stop();
}

void TTestForm::ClockTimerTimer() { protocol_->CatchUp(); }

void TTestForm::PacerTick()
{
    if (!protocol_->PacerRunning())
        return;
    metronome_->Beat();
    PacerLimeShape->setHidden(!PacerLimeShape->isHidden());
}

void TTestForm::PacerGroupBoxClick()
{
    metronomeSound_ = !metronomeSound_;
    metronome_->SetMuted(!metronomeSound_);
    PacerGroupBox->setToolTip(metronomeSound_ ? soundOnHint : soundOffHint);
}

void TTestForm::Refresh()
{
    const TestProtocol &p = *protocol_;
    InfoMemo->setPlainText(p.Memo().join(QLatin1Char('\n')));
    TimeCommentLabel->setText(p.TimeComment());
    EnterProgressBar->setVisible(p.CountdownVisible());
    if (p.CountdownVisible()) {
        EnterProgressBar->setMaximum(p.CountdownMax());
        EnterProgressBar->setValue(p.CountdownLeft());
    }
    const qint64 now = KadDateTime::clock().steadyMs();
    if (p.Picture() != shownPicture_) {
        shownPicture_ = p.Picture();
        pictureSinceMs_ = now;
    }
    const int frame = p.Picture() == TestPicture::Instruction && p.Running()
                          ? static_cast<int>(((now - pictureSinceMs_) / TestPictures::FrameMs) % 2)
                          : 0;
    Image->Show(p.Picture(), frame);
    TimeEdit->setText(p.TimeText());
    Clock->SetTime(p.Clock().Minute(), p.Clock().Second());
    if (p.CurrentState() == TestProtocol::State::Abandoned)
        CloseWith(AbortResult);
}

void TTestForm::EndOfTest()
{
    std::string supervisor;
    std::string info;
    AskTestInfo(supervisor, info);
    // The run's heart-rate curve is stored with the test, in one write.
    if (SaveTest(info, supervisor))
        ShowAnalyzeButton();
}

void TTestForm::AskTestInfo(std::string &supervisor, std::string &additionalInfo)
{
    TNewTestInfoForm form(this);
    DialogRunner::exec(form);
    supervisor = form.Supervisor();
    additionalInfo = form.AdditionalInfo();
}

void TTestForm::ShowAnalyzeButton()
{
    ControlBitBtn->setEnabled(true);
    ControlBitBtn->setText(QStringLiteral("Analyze Test"));
    ControlBitBtn->setIcon(TestPictures::GlyphIcon(TestPictures::Glyph::Analyze));
}

void TTestForm::CloseWith(int result)
{
    if (closing_)
        return;
    closing_ = true;
    if (pacer_)
        pacer_->Terminate();
    metronome_->Stop();
    ClockTimer->stop();
    done(result);
}

void TTestForm::reject() {}

void TTestForm::showEvent(QShowEvent *event)
{
    // Centred on the screen, a little below the middle, where the main
    // window's tool bar does not cover the clock; never larger than the
    // screen's free area. The size is fixed from here on, so texts and
    // controls that come and go during the test never resize the window.
    if (!placed_) {
        placed_ = true;
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect g = screen->availableGeometry();
            // The window manager's frame is not known before the first
            // show; keep room for a title bar and borders.
            const QSize frame(16, 40);
            // Wrapped texts need more height than the page's minimum
            // tells; ask for the height at the width the page will have.
            QWidget *content = Page->widget();
            QSize wanted = size().expandedTo(content->minimumSizeHint());
            if (content->hasHeightForWidth())
                wanted.setHeight(std::max(wanted.height(), content->heightForWidth(wanted.width())));
            const QSize fitted = wanted.boundedTo(g.size() - frame);
            setFixedSize(fitted);
            int left = g.left() + g.width() / 2 - fitted.width() / 2;
            int top = g.top() + g.height() / 2 - fitted.height() / 2 + 44;
            left = std::clamp(left, g.left(), std::max(g.left(), g.right() + 1 - fitted.width() - frame.width()));
            top = std::clamp(top, g.top(), std::max(g.top(), g.bottom() + 1 - fitted.height() - frame.height()));
            move(left, top);
        } else {
            setFixedSize(size());
        }
    }
    QDialog::showEvent(event);
}

void TTestForm::closeEvent(QCloseEvent *event)
{
    if (closing_)
        event->accept();
    else
        event->ignore();
}

bool TTestForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PacerGroupBox && event->type() == QEvent::MouseButtonPress) {
        PacerGroupBoxClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
