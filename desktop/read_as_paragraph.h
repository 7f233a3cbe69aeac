// SPDX-License-Identifier: GPL-3.0-or-later
// read_as_paragraph.h: a text control offered to a screen reader as a paragraph: read by its
// name and its lines, without a role word after the name.
#pragma once

class QWidget;

namespace tarnwick {

// The control keeps all Qt offers of it (its text, lines, caret and selection) under the role
// of a paragraph. Called before anything asks for its accessibility, so before its accessible
// name is set.
void readAsParagraph(QWidget* text);

} // namespace tarnwick
