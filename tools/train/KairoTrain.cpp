// kairo-train: the training tool as a program of its own.
#include "TrainMain.h"

int main(int argc, char** argv) { return TrainMain(argc, argv); }
