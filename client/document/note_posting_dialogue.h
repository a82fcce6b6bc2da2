#pragma once

#include <QString>

namespace document {

// The clerk's first steps in posting a warehouse note, after the period guards: a note whose warehouse
// is no longer listed selects none and is refused, so that it is never posted into whatever warehouse
// happens to be selected; then the clerk confirms. True to go on.
bool confirmNotePosting(bool warehouseSelected, const QString &caption);

// The box that tells the clerk the note was posted.
void tellNotePosted();

} // namespace document
