/*
 * Passes the arguments after the program name to PixelartApp and exits with its result.
 */
#include "PixelartApp.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  pixelart::PixelartApp app(std::cout, std::cerr);
  return app.Run(args);
}
