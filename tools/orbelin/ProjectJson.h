#pragma once
// The project of `orbelin write`, given as JSON:
// {"tabs":[{five fields}],"buttons":[{two fields}],"DefaultDir":..}
#include <string>

#include "ProjectData.h"

// Throws InputError naming the field when the JSON cannot become a data file:
// unknown fields, values that are no strings, characters above U+00FF, a carriage
// return or byte 26 in a value, more tabs or buttons than the programs take.
orbelin::ProjectData ProjectFromJson(const std::string& jsonText);
