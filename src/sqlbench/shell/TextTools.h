#pragma once

#include <QString>

// Text helpers the main window offers the tool windows: path splitting, line breaks,
// statement endings, call templates and the output separator. They read no window state.
namespace TextTools {

// Splits a path after its last "\" (or "/"): the folder keeps the separator; without one
// the name is the whole path and the folder is empty.
void FileDirName(const QString& path, QString& name, QString& folder);

// Drops the LF of every CR LF pair; the CR stays.
QString brezNL(const QString& text);

// A statement that ends in ";" followed by 20 or more blanks, CRs and LFs loses that
// ";" (and keeps at most 200 of those characters), unless the 11 characters before the
// ";" hold END, which marks the end of a PL/SQL block.
QString f_venPodpicje(const QString& text);

// Replaces each ":?" of the template from left to right: by `clip` after a blank, by
// `clip` with its first letter in upper case elsewhere; "?" stands in for an empty clip.
// With `newLine` the result is framed by `lineBreak` on both sides.
QString prepareInsertTemplate(bool newLine, const QString& templ, const QString& clip,
                              const QString& lineBreak);

// The output field separator of a descriptor setting: the setting itself, or for "#<n>"
// the character with code n. Throws EZorvError when n is not a whole number.
QString pretvoriDescriptor(const QString& descriptor);

// The SELECT rewritten so that its rows can be edited: the ROWID of the first table is
// added to the select list, under the table's alias or under the alias "xxx" that is then
// given to the table and to every select-list item. Texts that are no SELECT, or hold
// GROUP BY (`groupBy` is then set), come back unchanged.
QString postaviLiveQuery(const QString& text, bool& groupBy);

} // namespace TextTools
