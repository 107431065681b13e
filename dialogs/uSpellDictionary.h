#pragma once

// The Hunspell dictionary with the user dictionary beside it.
class TSpellDictionary {};
