// One food of the pet's store: a catalogue entry, or an owned entry with its quantity.
#pragma once

#include <string>

class Product {
public:
    int index = 0;      // position in the store's catalogue lists
    int quantity = 0;
    int price = 0;      // unused on owned entries
    std::string name;
    std::string image;  // a named picture
};
