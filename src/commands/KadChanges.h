#pragma once
// What the commands changed, announced to whoever shows the records: the
// windows ask a command and then refresh from these signals, never from
// what they asked. A command that changed nothing announces nothing.

#include <QObject>

class KadChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A group was added or its own fields changed (or some of its members
    // went while the group itself stayed).
    void groupChanged(int groupId);
    // The group went, with its members and their tests.
    void groupRemoved(int groupId);
    // A person was added or its fields changed.
    void personChanged(int personId);
    void personMoved(int personId, int fromGroupId, int toGroupId);
    // The person went with its tests; groupId is the group it was in.
    void personRemoved(int personId, int groupId);
    // The stored tests of the person changed (one was removed).
    void testsChanged(int personId);
    // The entries of the test container changed.
    void containerChanged();
    // A change found its record removed or replaced by the other program:
    // nothing was written and the model is out of date until it is read
    // again (the refresh step does that).
    void reset();
};
