/*
 * Declares the sound step that main runs last, after the pictures.
 */
#pragma once

#include <string>

bool writeSounds(const std::string& dir);
