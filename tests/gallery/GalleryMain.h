#pragma once

#include <QString>
#include <functional>

class Gallery;

// The entry of a gallery program: `zorv_gallery_<program> [folder]` (default "gallery").
// Starts an offscreen application on a screen of an operator's size, prepares the demo
// program folder and databases, and runs the program's windows through the gallery; the
// exit code is 0 when every window opened.
int galleryMain(int argc, char** argv, const QString& program, const std::function<void(Gallery&)>& windows);
