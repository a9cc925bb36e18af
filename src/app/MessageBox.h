#pragma once

#include <string>

// Shows the text in a modal box with the caption and one OK button, and waits
// until it is dismissed. With no display to show it on, the text goes to the
// standard error stream instead, so it still reaches the person.
void showMessageBox(const std::string& caption, const std::string& text);

// Whether an X display can be opened now.
bool displayAvailable();
