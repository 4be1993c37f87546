#pragma once

#include <QDialog>

class CKadGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Group Information": the name, a comment and the contact person of a group.
class TEditGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditGroupForm(QWidget *parent = nullptr);

    void SetValues(const CKadGroup &group);
    void GetValues(CKadGroup &group) const;

    QLineEdit *NameEdit;
    QPlainTextEdit *AddInfoMemo;
    QLineEdit *FNameEdit;
    QLineEdit *LNameEdit;
    QLineEdit *PhoneEdit;
    QLineEdit *EMailEdit;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;
};
