// The subcommands of the kairo program. Each takes the arguments after the
// program name (argv[0] is the subcommand's name) and returns the exit code.
#pragma once

int GtpMain(int argc, char** argv);
int ProbeMain(int argc, char** argv);
int FeaturesMain(int argc, char** argv);
int ShapeWeightsMain(int argc, char** argv);
int DemoMain(int argc, char** argv);
int FinalStatusMain(int argc, char** argv);
int BookMain(int argc, char** argv);
int TrainMain(int argc, char** argv);
int GnuGoMatchMain(int argc, char** argv);
// kairo train patterns|gammas|evaluate|all (tools/train/TrainMain.cpp).
int ModelTrainMain(int argc, char** argv);
// kairo train book (tools/book/BookTrain.cpp).
int BookTrainMain(int argc, char** argv);
// kairo train playouts (tools/playouts/ShapeTrain.cpp).
int PlayoutsTrainMain(int argc, char** argv);
// kairo train policy-export (tools/train/PolicyExport.cpp).
int PolicyExportMain(int argc, char** argv);
// kairo train policy: runs tools/train/policy.py (tools/train/PolicyTrain.cpp).
int PolicyTrainMain(int argc, char** argv);
