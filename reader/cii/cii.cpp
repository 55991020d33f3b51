#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"

using namespace xmlva;

void ciiReadHeader(const dom::Node& nl1) { (void)nl1; }

void ciiMapLine(const dom::Node& L) { (void)L; }
