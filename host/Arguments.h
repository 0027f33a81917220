#ifndef qarn_Arguments_h
#define qarn_Arguments_h

#include <mex.h>

#include <string>
#include <vector>

// Reading the values of a call's arguments, whatever their class.
namespace qarn
{
// Numeric, real and full: what a number argument may be.
bool IsRealNumeric(const mxArray* value);

// The elements of a real numeric array as doubles, in storage order.
std::vector<double> RealValues(const mxArray* value);

// The text of a character row vector (a name or a keyword), or "" for
// anything else. A NUL in the text is kept, shown as "\0".
std::string TextOf(const mxArray* value);

// A MATLAB string scalar as a new char row vector, made by the host's own
// char; null for anything else, for a string array and where char fails.
// MATLAB passes names and values given as strings this way ("DisplayRange",
// and the name of the Name=Value syntax); Octave has no string class. The
// caller destroys the array.
mxArray* NewCharOfString(const mxArray* value);

// `given` is `name` in any case.
bool SameName(const std::string& given, const char* name);
}

#endif
