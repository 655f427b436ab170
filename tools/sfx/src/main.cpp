/*
 * Passes the arguments after the program name to SfxApp::Run and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "SfxApp.h"

int main(int argc, char** argv) {
  return sfx::SfxApp::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
