#pragma once

class QMimeData;

// What is dragged between the browser's contents list and the database tree:
// the key (kind and ID) of one record, never its address, so a drop that
// arrives after a reload finds the record again or nothing.
namespace KadDrag {

// A person node of the tree.
QMimeData *PersonNode(int personId);
bool DecodePersonNode(const QMimeData *mime, int &personId);

// A row of the contents list (its row kind, ContentsRowKind, and ID). The
// row kind is decoded where the drop lands (KadAppKinds::OfRow).
QMimeData *ContentsRow(int rowKind, int id);
bool DecodeContentsRow(const QMimeData *mime, int &rowKind, int &id);

// The MIME types of the two.
const char *PersonNodeType();
const char *ContentsRowType();

} // namespace KadDrag
