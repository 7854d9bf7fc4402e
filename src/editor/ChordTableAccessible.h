#pragma once
// What a screen reader finds in the chord table: one cell per chord and column, in reading
// order, then the column headers. It answers only for the rows and columns the table has: a
// cell asked for after its row has gone is none, quietly, a place the table lacks is in no row
// or column, and the row headers the table hides are not there at all.
#include <QAccessible>
#include <QModelIndex>

class ChordTable;

namespace ChordTableAccessible {

// Makes every chord table answer a screen reader through this face; once a run is enough.
void install();

// The child number a reader knows the cell at (row, column) by; -1 for a cell the table does
// not have.
int childIndex(const ChordTable* table, int row, int column);

// Tells a reader of a change (focus, selection) at the index's cell, when one is listening.
void tell(ChordTable* table, QAccessible::Event event, const QModelIndex& index);

} // namespace ChordTableAccessible
