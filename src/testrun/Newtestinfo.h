#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Additional Info": the supervisor and a free comment stored with a new
// test.
class TNewTestInfoForm : public QDialog {
    Q_OBJECT

public:
    explicit TNewTestInfoForm(QWidget *parent = nullptr);

    static constexpr int SupervisorMax = 49;
    static constexpr int AdditionalInfoMax = 239;

    // The texts as stored (UTF-8).
    std::string Supervisor() const;
    std::string AdditionalInfo() const;

    // The supervisor of the settings, an empty comment.
    void FormShow();

    QLineEdit *SupervisorEdit;
    QPlainTextEdit *AdditionalInfoMemo;
    QPushButton *OkBitBtn;

private:
    void LimitMemo();
};
