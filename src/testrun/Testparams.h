#pragma once

#include "TestProtocol.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class CKadPerson;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QTimer;
class HeartRateRecorder;
class HeartRateSource;
class TClock;
class TPPacer;
class TestMetronome;
class TTestPicture;

// The modal window of a guided test, shared by the three protocols. It shows
// the state of its protocol (which holds the rules) and passes on clicks and
// keys: the clock, the pictures, the metronome, the instructions and the
// heart-rate entry; at the end it asks for the test's information and has
// the derived window store the test.
class TTestForm : public QDialog {
    Q_OBJECT

public:
    // The result of a test window closed without a stored test.
    static constexpr int AbortResult = 3;

    ~TTestForm() override;

    TestProtocol &Protocol() { return *protocol_; }
    int PersonId() const { return personId_; }
    // The person's Created as the window was opened for it: the test is
    // stored only for that very person, not for another the other program
    // may store under the same ID meanwhile.
    double PersonCreated() const { return personCreated_; }
    // The ID of the stored test, -1 until it is stored.
    int StoredTestId() const { return storedTestId_; }
    bool MetronomeSound() const { return metronomeSound_; }
    // The metronome thread; null when the metronome is off.
    TPPacer *Pacer() const { return pacer_.get(); }
    // The metronome's sound and its state.
    const TestMetronome &Metronome() const { return *metronome_; }
    // The live heart rates; null when no strap (or replay) is in use.
    HeartRateSource *HeartRate() const { return heartSource_.get(); }

    // Opens the analysis window of a stored test. Installed by whoever
    // provides the analysis windows; without it "Analyze Test" only closes
    // the window.
    using AnalysisOpener = std::function<void(TestKind kind, int testId)>;
    static void SetAnalysisOpener(AnalysisOpener opener);

    // Asked by "Abort" while a test runs.
    static std::string AbortQuestionText();

    // Handlers.
    void ControlBitBtnClick();
    void AbortBitBtnClick();
    void PacerGroupBoxClick();
    // The clock timer: brings the protocol up to the steady clock.
    void ClockTimerTimer();
    // One metronome beat.
    void PacerTick();

protected:
    TTestForm(int personId, QWidget *parent);

    // Called by the derived window's constructor once its protocol exists.
    // caption: the window's title.
    void InitProtocol(std::unique_ptr<TestProtocol> protocol, const QString &caption);
    // "<kind word>test for <last name> <first name>".
    static QString TestCaption(const QString &kindWord, const CKadPerson &person);

    virtual void StartTest();
    // Stores the finished test; true when it was stored.
    virtual bool SaveTest(const std::string &additionalInfo, const std::string &supervisor) = 0;
    virtual void ShowAnalysis();
    virtual void StopTest();
    // Shows the protocol's state.
    virtual void Refresh();

    void SetStoredTestId(int id) { storedTestId_ = id; }
    // The supervisor and additional information of the new-test dialog.
    void AskTestInfo(std::string &supervisor, std::string &additionalInfo);
    void ShowAnalyzeButton();

    // Where the derived window puts its own controls (left of the pictures).
    QGridLayout *OperateLayout() const { return operate_; }

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Escape does not end a running test; only "Abort" does.
    void reject() override;

    // The scrolled page that holds every control of the window.
    QScrollArea *Page;
    // Controls (names as in the window's form).
    QPlainTextEdit *InfoMemo;
    QLabel *TimeCommentLabel;
    QProgressBar *EnterProgressBar;
    TTestPicture *Image;
    QGroupBox *PacerGroupBox;
    QFrame *PacerRedShape;
    QFrame *PacerLimeShape;
    QPushButton *ControlBitBtn;
    QPushButton *AbortBitBtn;
    // The metronome's state in words, from the window's opening on.
    QLabel *MetronomeStateLabel;
    QGroupBox *ClockGroupBox;
    TClock *Clock;
    QLineEdit *TimeEdit;
    QTimer *ClockTimer;
    // The live heart rate beside the clock, shown only with a strap: the
    // value large, its state in words below.
    QGroupBox *HeartRateGroupBox;
    QLabel *HeartRateLabel;
    QLabel *HeartRateStateLabel;

private:
    void EndOfTest();
    void CloseWith(int result);
    void ShowHeartRate();

    int personId_;
    double personCreated_ = 0.0;
    std::unique_ptr<TestProtocol> protocol_;
    std::unique_ptr<TPPacer> pacer_;
    std::unique_ptr<TestMetronome> metronome_;
    std::unique_ptr<HeartRateSource> heartSource_;
    std::unique_ptr<HeartRateRecorder> heartRecorder_;
    bool metronomeSound_ = true;
    int storedTestId_ = -1;
    bool closing_ = false;
    bool placed_ = false;
    TestPicture shownPicture_ = TestPicture::Instruction;
    qint64 pictureSinceMs_ = 0;
    QGridLayout *operate_;
};
