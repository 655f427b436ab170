#include "app/App.h"

int main(int argc, char** argv) { return lumbro::RunApp(argc, argv); }
