#pragma once

#include <string>

bool writeBackdrop(const std::string& dir);
bool writePlayBackground(const std::string& dir);
bool writeTitle(const std::string& dir);
bool writeScrambleButton(const std::string& dir);
