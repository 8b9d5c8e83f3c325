#pragma once

#include <string>

#include <tinyxml.h>

class Music;
class Modulator;

// Builds the modulator of every element from first through its following sibling elements and
// attaches each to the note-data track its "association" names. File names are relative to folder.
void load_xml_modulators(Music& music, const TiXmlElement* first, const std::string& folder);

// Appends the rows of the controller template at path to the modulator's range lists.
void load_xml_modulator_template(Music& music, const std::string& path, Modulator& modulator);
