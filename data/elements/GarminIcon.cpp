/*
 * Translates waypoint symbols between the icon name and the numbers, codes and display names of
 * receivers and file formats. The fixed rows are copied once into a vector while the library
 * loads, and the lookups scan that vector through Busca, which hands back the first row a
 * predicate accepts, or null. Each lookup then returns one field of that row, or a fallback of its
 * own. Row order is therefore part of the data: where a name or number repeats, the earlier row
 * decides, and translating there and back may not give the starting value. No code here changes a
 * row after the build, so lookups take no lock.
 */
#include "data/elements/GarminIcon.hpp"

#include <cstring>

#include "base/VectorI.hpp"

namespace {

// Garmin, OziExplorer, MLR, own, GPX name, icon name, Magellan code.
// Rows are append-only: several names and numbers repeat on purpose (the
// first row wins every lookup).
const TGarminIcon kFilas[] = {
    {0, 35, -1, 6, "Marina", "Marina", "w"},
    {1, 72, -1, -1, "Bell", "Bell", nullptr},
    {2, 84, -1, -1, "Diamond, Green", "Green Diamond", nullptr},
    {3, 109, -1, -1, "Diamond, Red", "Red Diamond", nullptr},
    {4, 79, -1, -1, "diver down flag 1", "diver down flag 1", nullptr},
    {5, 80, -1, -1, "diver down flag 2", "diver down flag 2", nullptr},
    {6, 2, -1, -1, "Bank", "Bank", "g"},
    {7, 23, -1, 4, "Fishing Area", "Fishing Area", "s"},
    {8, 25, -1, 2, "Gas Station", "Gas Station", "o"},
    {9, 88, -1, -1, "Horn", "Horn", nullptr},
    {10, 46, -1, 1, "Residence", "Residence", "c"},
    {181, -1, -1, -1, "Residence 2", "Residence 2", nullptr},
    {11, 47, -1, -1, "Restaurant", "Restaurant", "ac"},
    {12, 86, -1, -1, "Light", "Light", nullptr},
    {13, 3, -1, -1, "Bar", "Bar", nullptr},
    {14, 20, -1, 9, "Skull and Crossbones", "Skull and Crossbones", nullptr},
    {15, 85, -1, -1, "Green Square", "Green Square", nullptr},
    {16, 110, -1, -1, "Red Square", "Red Square", nullptr},
    {17, 114, -1, -1, "Buoy, White", "White Bouy", nullptr},
    {18, 70, 53, 0, "Waypoint", "Waypoint", "ai"},
    {19, 54, -1, 7, "ShipWreck", "Ship Wreck", "ao"},
    {20, -1, -1, -1, "Transparent", "Transparent", nullptr},
    {21, 34, -1, -1, "Man Overboard", "Man Overboard", nullptr},
    {22, 92, -1, -1, "Navaid, Amber", "Navaid-Amber", nullptr},
    {23, 93, -1, -1, "Navaid, Black", "Navaid-Black", nullptr},
    {24, 94, -1, -1, "Navaid, Blue", "Navaid-Blue", nullptr},
    {25, 95, -1, -1, "Navaid, Green", "Navaid-Green", nullptr},
    {26, 96, -1, -1, "Navaid, Green/Red", "Navaid-Green-Red", nullptr},
    {27, 97, -1, -1, "Navaid, Green/White", "Navaid-Green-White", nullptr},
    {28, 98, -1, -1, "Navaid, Orange", "Navaid-Orange", nullptr},
    {29, 99, -1, -1, "Navaid, Red", "Navaid-Red", nullptr},
    {30, 100, -1, -1, "Navaid, Red/Green", "Navaid-Red-Green", nullptr},
    {31, 101, -1, -1, "Navaid, Red/White", "Navaid-Red-White", nullptr},
    {32, 102, -1, -1, "Navaid, Violet", "Navaid-Violet", nullptr},
    {33, 103, -1, -1, "Navaid, White", "Navaid-White", nullptr},
    {34, 104, -1, -1, "Navaid, Green/White", "Navaid-Green-White", nullptr},
    {35, 105, -1, -1, "Navaid, Red/White", "Navaid-Red-White", nullptr},
    {36, 115, -1, -1, "Dot, White", "White Dot", nullptr},
    {37, 108, -1, -1, "Radio Beacon", "Radio Beacon", nullptr},
    {34, -1, -1, -1, "Navaid, White/Green", "Navaid-White-Green", nullptr},
    {35, -1, -1, -1, "Navaid, White/Red", "Navaid-White-Red", nullptr},
    {150, 5, -1, 5, "Boat Ramp", "Boat Ramp", nullptr},
    {151, 8, -1, 11, "Campground", "Campground", "j"},
    {152, 48, -1, -1, "Restroom", "Restroom", "aj"},
    {153, 57, -1, -1, "Shower", "Shower", nullptr},
    {154, 21, -1, -1, "Drinking Water", "Drinking Water", nullptr},
    {155, 63, -1, -1, "Telephone", "Telephone", "y"},
    {156, 36, -1, 14, "Medical Facility", "Medical Facility", "l"},
    {157, 32, -1, -1, "Information", "Information", nullptr},
    {158, 42, -1, -1, "Parking Area", "Parking Area", nullptr},
    {159, 41, -1, -1, "Park", "Park", nullptr},
    {160, 43, -1, -1, "Picnic Area", "Picnic Area", nullptr},
    {161, 51, -1, -1, "Scenic Area", "Scenic Area", "al"},
    {162, 58, -1, -1, "Skiing Area", "Skiing Area", nullptr},
    {163, 61, -1, -1, "Swimming Area", "Swimming Area", nullptr},
    {164, 19, -1, -1, "Dam", "Dam", nullptr},
    {165, 17, -1, -1, "Controlled Area", "Controlled Area", nullptr},
    {166, 112, -1, 9, "Danger Area", "Danger Area", "z"},
    {167, 111, -1, -1, "Restricted Area", "Restricted Area", nullptr},
    {168, -1, -1, -1, "Null Symbol", "Null Symbol", nullptr},
    {169, 1, -1, -1, "Ball Park", "Ball Park", nullptr},
    {170, 9, -1, 3, "Car", "Car", nullptr},
    {171, 31, -1, 13, "Hunting Area", "Hunting Area", "ap"},
    {172, 55, -1, -1, "Shopping Center", "Shopping Center", nullptr},
    {173, 30, -1, -1, "Lodging", "Lodgind", "r"},
    {174, 38, -1, -1, "Mine", "Mine", nullptr},
    {175, 66, -1, -1, "Trail Head", "Trail Head", nullptr},
    {176, 67, -1, -1, "Truck Stop", "Truck Stop", nullptr},
    {177, 81, -1, 8, "Exit", "Exit", nullptr},
    {178, 83, -1, 10, "Flag", "Flag", nullptr},
    {179, 75, -1, 12, "Circle with X", "Circle with X", nullptr},
    {8192, -1, -1, -1, "__8192", "__8192", nullptr},
    {8193, -1, -1, -1, "__8193", "__8193", nullptr},
    {8194, -1, -1, -1, "__8194", "__8194", nullptr},
    {8195, 89, -1, -1, "Mile Marker", "Mile Marker", nullptr},
    {8196, 65, -1, 15, "TracBack Point", "TrackBack Point", nullptr},
    {8197, 28, -1, -1, "Golf Course", "Golf Course", "q"},
    {8198, 15, -1, -1, "City (Small)", "City (Small)", nullptr},
    {8199, 14, -1, -1, "City (Medium)", "City (Medium)", nullptr},
    {8200, 13, -1, -1, "City (Large)", "City (Large)", nullptr},
    {8201, -1, -1, -1, "__8201", "__8201", nullptr},
    {8202, -1, -1, -1, "__8202", "__8202", nullptr},
    {8203, 76, -1, -1, "City (Capitol)", "City (Capitol)", nullptr},
    {8204, 71, -1, -1, "Amusement Park", "Amusement Park", nullptr},
    {8205, 73, -1, -1, "Bowling", "Bowling", nullptr},
    {8206, 74, -1, -1, "Car Rental", "Car Rental", nullptr},
    {8207, 10, -1, -1, "Car Repair", "Car Repair", "h"},
    {8208, 22, -1, -1, "Fast Food", "Fast Food", nullptr},
    {8209, 82, -1, -1, "Fitness Center", "Fitness Center", nullptr},
    {8210, 90, -1, -1, "Movie Theater", "Movie Theater", nullptr},
    {8211, 91, -1, -1, "Museum", "Museum", nullptr},
    {8212, 106, -1, -1, "Pharmacy", "Pharmacy", nullptr},
    {8213, 107, -1, -1, "Pizza", "Pizza", nullptr},
    {8214, 34, -1, -1, "Post Office", "Post Office", nullptr},
    {8215, 49, -1, -1, "RV Park", "RV Park", "af"},
    {8216, 52, -1, -1, "School", "School", nullptr},
    {8217, 113, -1, -1, "Stadium", "Stadium", nullptr},
    {8218, 78, -1, -1, "Department Store", "Department Store", nullptr},
    {8219, 116, -1, -1, "Zoo", "Zoo", nullptr},
    {8220, 17, -1, -1, "Convenience Store", "Convenience Store", nullptr},
    {8221, 87, -1, -1, "Live Theater", "Live Theater", nullptr},
    {8222, -1, -1, -1, "__8222", "__8222", nullptr},
    {8223, -1, -1, -1, "__8223", "__8223", nullptr},
    {8226, 50, -1, -1, "Scales", "Scales", nullptr},
    {8227, 64, -1, -1, "Toll Booth", "Toll Booth", nullptr},
    {8228, -1, -1, -1, "__8228", "__8228", nullptr},
    {8229, -1, -1, -1, "__8229", "__8229", nullptr},
    {8230, -1, -1, -1, "__8230", "__8230", nullptr},
    {8231, -1, -1, -1, "__8231", "__8231", nullptr},
    {8232, -1, -1, -1, "__8232", "__8232", nullptr},
    {8233, 6, -1, -1, "Bridge", "Bridge", nullptr},
    {8234, 7, -1, -1, "Building", "Building", "ab"},
    {8235, 11, -1, -1, "Cemetery", "Cementery", "m"},
    {8236, 12, -1, -1, "Church", "Church", nullptr},
    {8237, 16, -1, -1, "Civil", "Civil", nullptr},
    {8238, 18, -1, -1, "Crossing", "Crossing", nullptr},
    {8239, 26, -1, -1, "Ghost Town", "Ghost Town", nullptr},
    {8240, 33, -1, -1, "Levee", "Levee", nullptr},
    {8241, 37, -1, -1, "Military", "Military", nullptr},
    {8242, 39, -1, -1, "Oil Field", "Oil Field", nullptr},
    {8243, 68, -1, -1, "Tunnel", "Tunnel", nullptr},
    {8244, 4, -1, -1, "Beach", "Beach", nullptr},
    {8245, 24, -1, -1, "Forest", "Forest", nullptr},
    {8246, 60, -1, -1, "Summit", "Summit", nullptr},
    {8247, -1, -1, -1, "__8247", "__8247", nullptr},
    {8248, -1, -1, -1, "__8248", "__8248", nullptr},
    {8249, -1, -1, -1, "Police Station", "Police Office", nullptr},
    {8250, -1, -1, -1, "__8250", "__8250", nullptr},
    {8251, -1, -1, -1, "Ski Resort", "Snow Skiing", nullptr},
    {8252, -1, -1, -1, "Ice Skating", "Ice Skating", nullptr},
    {8253, -1, -1, -1, "Wrecker", "Tow Truck", nullptr},
    {8254, -1, -1, -1, "__8254", "__8254", nullptr},
    {8255, -1, -1, -1, "Geocache", "Closed Box", nullptr},
    {8256, -1, -1, -1, "Geocache Found", "Open Box", nullptr},
    {8284, -1, -1, -1, "Flag, Blue", "Blue Flag", nullptr},
    {8285, -1, -1, -1, "Flag, Green", "Green Flag", nullptr},
    {8286, -1, -1, -1, "Flag, Red", "Red Flag", nullptr},
    {8287, -1, -1, -1, "Pin, Blue", "Blue Booble", nullptr},
    {8288, -1, -1, -1, "Pin, Green", "Green Booble", nullptr},
    {8289, -1, -1, -1, "Pin, Red", "Red Booble", nullptr},
    {8290, -1, -1, -1, "Block, Blue", "Blue Cube", nullptr},
    {8291, -1, -1, -1, "Block, Green", "Green Cube", nullptr},
    {8292, -1, -1, -1, "Block, Red", "Red Cube", nullptr},
    {8293, -1, -1, -1, "Bike Trial", "Bike", nullptr},
    {8300, -1, -1, -1, "Oval, Red", "Red Oval", nullptr},
    {8301, -1, -1, -1, "Oval, Green", "Green Oval", nullptr},
    {8302, -1, -1, -1, "Oval, Blue", "Blue Oval", nullptr},
    {8353, -1, -1, -1, "Triangle, Red", "Red Triangle", nullptr},
    {16, -1, -1, -1, "Square, Red", "Red Square", nullptr},
    {8303, -1, -1, -1, "Rectangle, Red", "Red Rectangle", nullptr},
    {8294, -1, -1, -1, "Circle, Red", "Red Circle", nullptr},
    {8352, -1, -1, -1, "Triangle, Green", "Green Triangle", nullptr},
    {15, -1, -1, -1, "Square, Green", "Green Square", nullptr},
    {8304, -1, -1, -1, "Rectangle, Green", "Green Rectangle", nullptr},
    {8295, -1, -1, -1, "Circle, Green", "Green Circle", nullptr},
    {8351, -1, -1, -1, "Triangle, Blue", "Blue Triangle", nullptr},
    {8299, -1, -1, -1, "Diamond, Blue", "Blue Diamond", nullptr},
    {8308, -1, -1, -1, "Square, Blue", "Blue Square", nullptr},
    {8305, -1, -1, -1, "Rectangle, Blue", "Blue Rectangle", nullptr},
    {8296, -1, -1, -1, "Circle, Blue", "Blue Circle", nullptr},
    {8282, -1, -1, -1, "Water Hydrant", "Water Hydrant", nullptr},
    {191, -1, -1, -1, "Marina", "Marina", nullptr},
    {184, -1, -1, -1, "Anchor Prohibited", "Anchor Prohibited", nullptr},
    {190, -1, -1, -1, "Dock", "Dock", nullptr},
    {192, -1, -1, -1, "Bait and Tackle", "Bait and Tackle", nullptr},
    {186, -1, -1, -1, "Coast Guard", "Coast Guard", nullptr},
    {181, -1, -1, -1, "Fishing Hot Spot Facility", "Fishing Hot Spot Facility", nullptr},
    {187, -1, -1, -1, "Reef", "Reef", nullptr},
    {188, -1, -1, -1, "Weed Bed", "Weed Bed", nullptr},
    {189, -1, -1, -1, "Dropoff", "Dropoff", nullptr},
    {193, -1, -1, -1, "Stump", "Stump", nullptr},
    {185, -1, -1, -1, "Beacon", "Beacon", nullptr},
    {8262, -1, -1, -1, "Contact, Afro", "Contact-Afro", nullptr},
    {8272, -1, -1, -1, "Contact, Alien", "Contact-Alien", nullptr},
    {8258, -1, -1, -1, "Contact, Ball Cap", "Contact-Ball Cap", nullptr},
    {8259, -1, -1, -1, "Contact, Big Ears", "Contact-Big Ears", nullptr},
    {8271, -1, -1, -1, "Contact, Biker", "Contact-Biker", nullptr},
    {8273, -1, -1, -1, "Contact, Bug", "Contact-Bug", nullptr},
    {8274, -1, -1, -1, "Contact, Cat", "Contact-Cat", nullptr},
    {8275, -1, -1, -1, "Contact, Dog", "Contact-Dog", nullptr},
    {8263, -1, -1, -1, "Contact, Dreadlocks", "Contact-Dreadlocks", nullptr},
    {8264, -1, -1, -1, "Contact, Female1", "Contact-Female1", nullptr},
    {8265, -1, -1, -1, "Contact, Female2", "Contact-Female2", nullptr},
    {8266, -1, -1, -1, "Contact, Female3", "Contact-Female3", nullptr},
    {8261, -1, -1, -1, "Contact, Goatee", "Contact-Goatee", nullptr},
    {8268, -1, -1, -1, "Contact, Kung-Fu", "Contact-Kung-Fu", nullptr},
    {8276, -1, -1, -1, "Contact, Pig", "Contact-Pig", nullptr},
    {8270, -1, -1, -1, "Contact, Pirate", "Contact-Pirate", nullptr},
    {8267, -1, -1, -1, "Contact, Ranger", "Contact-Ranger", nullptr},
    {8257, -1, -1, -1, "Contact, Smiley", "Contact-Smiley", nullptr},
    {8260, -1, -1, -1, "Contact, Spike", "Contact-Spike", nullptr},
    {8269, -1, -1, -1, "Contact, Sumo", "Contact-Sumo", nullptr},
    {8309, -1, -1, -1, "Letter A, Red", "Letter A-Red", nullptr},
    {8310, -1, -1, -1, "Letter B, Red", "Letter B-Red", nullptr},
    {8311, -1, -1, -1, "Letter C, Red", "Letter C-Red", nullptr},
    {8312, -1, -1, -1, "Letter D, Red", "Letter D-Red", nullptr},
    {8317, -1, -1, -1, "Letter A, Blue", "Letter A-Blue", nullptr},
    {8318, -1, -1, -1, "Letter B, Blue", "Letter B-Blue", nullptr},
    {8319, -1, -1, -1, "Letter C, Blue", "Letter C-Blue", nullptr},
    {8320, -1, -1, -1, "Letter D, Blue", "Letter D-Blue", nullptr},
    {8313, -1, -1, -1, "Letter A, Green", "Letter A-Green", nullptr},
    {8315, -1, -1, -1, "Letter B, Green", "Letter B-Green", nullptr},
    {8314, -1, -1, -1, "Letter C, Green", "Letter C-Green", nullptr},
    {8316, -1, -1, -1, "Letter D, Green", "Letter D-Green", nullptr},
    {8321, -1, -1, -1, "Number 0, Red", "Number 0-Red", nullptr},
    {8331, -1, -1, -1, "Number 0, Green", "Number 0-Green", nullptr},
    {8341, -1, -1, -1, "Number 0, Blue", "Number 0-Blue", nullptr},
    {8322, -1, -1, -1, "Number 1, Red", "Number 1-Red", nullptr},
    {8332, -1, -1, -1, "Number 1, Green", "Number 1-Green", nullptr},
    {8342, -1, -1, -1, "Number 1, Blue", "Number 1-Blue", nullptr},
    {8323, -1, -1, -1, "Number 2, Red", "Number 2-Red", nullptr},
    {8333, -1, -1, -1, "Number 2, Green", "Number 2-Green", nullptr},
    {8343, -1, -1, -1, "Number 2, Blue", "Number 2-Blue", nullptr},
    {8324, -1, -1, -1, "Number 3, Red", "Number 3-Red", nullptr},
    {8334, -1, -1, -1, "Number 3, Green", "Number 3-Green", nullptr},
    {8344, -1, -1, -1, "Number 3, Blue", "Number 3-Blue", nullptr},
    {8325, -1, -1, -1, "Number 4, Red", "Number 4-Red", nullptr},
    {8335, -1, -1, -1, "Number 4, Green", "Number 4-Green", nullptr},
    {8345, -1, -1, -1, "Number 4, Blue", "Number 4-Blue", nullptr},
    {8326, -1, -1, -1, "Number 5, Red", "Number 5-Red", nullptr},
    {8336, -1, -1, -1, "Number 5, Green", "Number 5-Green", nullptr},
    {8346, -1, -1, -1, "Number 5, Blue", "Number 5-Blue", nullptr},
    {8327, -1, -1, -1, "Number 6, Red", "Number 6-Red", nullptr},
    {8337, -1, -1, -1, "Number 6, Green", "Number 6-Green", nullptr},
    {8347, -1, -1, -1, "Number 6, Blue", "Number 6-Blue", nullptr},
    {8328, -1, -1, -1, "Number 7, Red", "Number 7-Red", nullptr},
    {8338, -1, -1, -1, "Number 7, Green", "Number 7-Green", nullptr},
    {8348, -1, -1, -1, "Number 7, Blue", "Number 7-Blue", nullptr},
    {8329, -1, -1, -1, "Number 8, Red", "Number 8-Red", nullptr},
    {8339, -1, -1, -1, "Number 8, Green", "Number 8-Green", nullptr},
    {8349, -1, -1, -1, "Number 8, Blue", "Number 8-Blue", nullptr},
    {8330, -1, -1, -1, "Number 9, Red", "Number 9-Red", nullptr},
    {8340, -1, -1, -1, "Number 9, Green", "Number 9-Green", nullptr},
    {8350, -1, -1, -1, "Number 9, Blue", "Number 9-Blue", nullptr},
    {16384, 0, -1, -1, "Airport", "Airport", "e"},
    {16385, -1, -1, -1, "__16385", "__16385", nullptr},
    {16386, -1, -1, -1, "__16386", "__16386", nullptr},
    {16387, -1, -1, -1, "__16387", "__16387", nullptr},
    {16388, 29, -1, -1, "Heliport", "Heliport", nullptr},
    {16389, 45, -1, -1, "Private Field", "Private Field", nullptr},
    {16390, 59, -1, -1, "Soft Field", "Soft Field", nullptr},
    {16391, 62, -1, -1, "Tall Tower", "Tall Tower", nullptr},
    {16392, 56, -1, -1, "Short Tower", "Short Tower", nullptr},
    {16393, 27, -1, -1, "Glider Area", "Glider Area", nullptr},
    {16394, 69, -1, -1, "Ultralight Area", "Ultralight Area", nullptr},
    {16395, 40, -1, -1, "Parachute Area", "Parachute Area", nullptr},
    {16396, -1, -1, -1, "__16396", "__16396", nullptr},
    {16397, -1, -1, -1, "__16397", "__16397", nullptr},
    {16398, -1, -1, -1, "__16398", "__16398", nullptr},
    {16399, -1, -1, -1, "__16399", "__16399", nullptr},
    {16400, -1, -1, -1, "__16400", "__16400", nullptr},
    {16401, -1, -1, -1, "__16401", "__16401", nullptr},
    {16402, 53, -1, -1, "Seaplane Base", "Seaplane Base", nullptr},
    {-1, -1, 50, -1, "2", "2", nullptr},
    {-1, -1, 51, -1, "G", "G", nullptr},
    {-1, -1, 52, -1, "4", "4", nullptr},
    {-1, -1, 54, -1, "6", "6", nullptr},
    {-1, -1, 55, -1, "X", "X", nullptr},
    {-1, -1, 56, -1, "8", "8", nullptr},
    {-1, -1, 57, -1, "9", "9", nullptr},
    {-1, -1, 48, -1, "0", "0", nullptr},
    {-1, -1, 49, -1, "1", "1", nullptr},
    {-1, -1, 65, -1, "A", "A", nullptr},
    {-1, -1, 66, -1, "M", "M", nullptr},
    {-1, -1, 67, -1, "C", "C", nullptr},
    {-1, -1, 68, -1, "P", "P", nullptr},
    {-1, -1, 69, -1, "R", "R", nullptr},
    {-1, -1, 70, -1, "U", "U", nullptr},
    {-1, -1, 71, -1, "V", "V", nullptr},
    {-1, -1, 72, -1, "H", "H", nullptr},
    {-1, -1, 73, -1, "I", "I", nullptr},
    {-1, -1, 74, -1, "J", "J", nullptr},
    {-1, -1, -1, -1, "a", "a", "a"},
    {-1, -1, -1, -1, "b", "b", "b"},
    {-1, -1, -1, -1, "d", "d", "d"},
    {-1, -1, -1, -1, "d", "d", "d"},
    {-1, -1, -1, -1, "ramp", "ramp", "k"},
    {-1, -1, -1, -1, "i", "i", "i"},
    {-1, -1, -1, -1, "n", "n", "n"},
    {-1, -1, -1, -1, "p", "p", "p"},
    {-1, -1, -1, -1, "t", "t", "t"},
    {-1, -1, -1, -1, "u", "u", "u"},
    {-1, -1, -1, -1, "v", "v", "v"},
    {-1, -1, -1, -1, "x", "x", "x"},
    {-1, -1, -1, -1, "tree", "tree", "aa"},
    {-1, -1, -1, -1, "factory", "factory", "ad"},
    {-1, -1, -1, -1, "diving", "diving", "ae"},
    {-1, -1, -1, -1, "ag", "ag", "ag"},
    {-1, -1, -1, -1, "binoculars", "binoculars", "ah"},
    {-1, -1, -1, -1, "ak", "ak", "ak"},
    {-1, -1, -1, -1, "an", "an", "an"},
    {-1, -1, -1, -1, "am", "am", "am"},
};

// Fills the vector in the order of kFilas, which the first-match rule of Busca depends on: sorting
// the rows or inserting one in the middle could change which of two equal names or numbers is
// found. kFilas holds only constants, so it is ready even when this runs during the start-up of
// the library, before other globals are built.
VectorP<TGarminIcon>* Construye_Tabla() {
  auto* tabla = new VectorP<TGarminIcon>(100, 100, true);
  // Each row is a separate heap copy, but only its pointers are copied: the texts stay the string
  // literals of kFilas. A name returned by a lookup therefore does not depend on the life of the
  // row it came from.
  for (const TGarminIcon& fila : kFilas) tabla->Inserta_En_VectorP(new TGarminIcon(fila), -1);
  return tabla;
}

// Built when the library loads (see the reference below), freed at unload.
struct TTablaIconos {
  // The initializer does the whole build, so constructing the struct is enough to have a full
  // table; there is no state in which it exists without its rows.
  VectorP<TGarminIcon>* filas = Construye_Tabla();
  // The struct owns the vector through a plain pointer. A copy of the struct would delete the same
  // vector twice, so the only instance is the static one inside Tabla_Iconos_Garmin, and callers
  // get a reference to the vector instead.
  ~TTablaIconos() { delete filas; }
};

// A null on either side is no match, not even against another null. This lets the lookups by name
// accept a null argument: no row matches and the caller's fallback applies.
bool Mismo_Nombre(const char* a, const char* b) { return a && b && Dstrcmpi(a, b) == 0; }

// Common walk of the lookups. The predicate takes a row and says whether it is the one wanted;
// being a template parameter, it can be a lambda that captures the value sought. The result points
// into the shared table: it is not to be freed, and it is null when no row matches, which each
// caller must test before reading a field.
template <class Pred>
const TGarminIcon* Busca(Pred coincide) {
  // Goes through the accessor rather than a global, so a lookup made by the start-up code of
  // another source file still finds a full table: the first call builds it.
  const VectorP<TGarminIcon>& tabla = Tabla_Iconos_Garmin();
  for (int i = 0; i < tabla.Numero(); ++i) {
    // Stopping at the first match is what settles repeated values. Garmin number 181 is on both
    // "Residence 2" and "Fishing Hot Spot Facility"; the walk ends at "Residence 2", the earlier
    // row.
    if (coincide(tabla[i])) return &tabla[i];
  }
  return nullptr;
}

// Searches the icon name, not the GPX display name. Since case is ignored, the one-letter names
// overlap: "a" stops at the row "A" (MLR code 65), which comes before the row "a" that carries a
// Magellan code. Codigo_Corto_Icono_Garmin needs a predicate of its own for that reason.
const TGarminIcon* Por_Nombre(const char* nombre) {
  return Busca([&](const TGarminIcon& f) { return Mismo_Nombre(f.nombre, nombre); });
}

// The pointer to member picks the column to compare, so one function serves the Garmin,
// OziExplorer, MLR and own numbers. The columns are independent: 53 is "Waypoint" as an MLR code
// but "Seaplane Base" as an OziExplorer number, so passing the wrong column gives a plausible but
// wrong name.
const TGarminIcon* Por_Numero(int TGarminIcon::*campo, int numero) {
  return Busca([&](const TGarminIcon& f) { return f.*campo == numero; });
}

// Binding this reference calls the accessor during static initialization, and that builds the
// table at load instead of at the first lookup. Nothing reads the reference, hence the attribute
// that silences the warning. Without this line the lookups would still work, but the first one
// would pay for the build.
[[maybe_unused]] const VectorP<TGarminIcon>& tabla_al_cargar = Tabla_Iconos_Garmin();

}  // namespace

// The static local is built by the first call, whichever source file makes it, and the language
// makes that first call thread-safe. It is destroyed at unload, before any static object whose
// construction had finished earlier, so the destructor of such an object must not use the table.
const VectorP<TGarminIcon>& Tabla_Iconos_Garmin() {
  static TTablaIconos tabla;
  return *tabla.filas;
}

// With repeated names the earlier row gives the number: "Marina" is 0, not the 191 of the later
// row, and "Navaid-Green-White" is 27, not 34.
int Numero_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  // The fallback covers only a name that is not in the table. A row found without a Garmin number
  // returns its -1 as it is: "tree" gives -1, while an unknown name gives 18.
  return f ? f->numero_garmin : 18;
}

int Numero_Propio_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  // Here a missing number is replaced too, unlike in Numero_Icono_Garmin: "Bell" has a row but no
  // own number and gives 0, the same as an unknown name. Since 0 is the own number of "Waypoint",
  // the caller cannot tell these cases apart.
  return f && f->numero_propio >= 0 ? f->numero_propio : 0;
}

// Not an exact inverse of Numero_Icono_Garmin. Number 34 stops at its first row,
// "Navaid-Green-White", and that name leads back to 27, the first row that bears it.
DString Nombre_Icono_Garmin(int numero) {
  const TGarminIcon* f = Por_Numero(&TGarminIcon::numero_garmin, numero);
  if (f) return DString(f->nombre);
  // A number with no row keeps its value inside the name: 8224 becomes "_garminID8224". No row has
  // such a name, so Numero_Icono_Garmin turns it into 18 and does not read the number back.
  DString s("_garminID");
  s << numero;
  return s;
}

// Several symbols may share one own number, and the earlier row names it: 9 is on "Skull and
// Crossbones" and "Danger Area" and gives the first. An icon saved as its own number can thus come
// back under another name.
const char* Nombre_Icono_Por_Numero_Propio(int numero) {
  const TGarminIcon* f = Por_Numero(&TGarminIcon::numero_propio, numero);
  return f ? f->nombre : "";
}

// OziExplorer numbers repeat as well: 34 gives "Man Overboard" although "Post Office" has it too,
// and 17 gives "Controlled Area" rather than "Convenience Store".
const char* Nombre_Icono_Por_Numero_Ozi(int numero) {
  const TGarminIcon* f = Por_Numero(&TGarminIcon::numero_ozi, numero);
  return f ? f->nombre : "";
}

// The one lookup that matches on the display name: "Diamond, Green" gives "Green Diamond", and
// "Police Station" gives "Police Office".
const char* Nombre_Icono_Por_Segundo_Nombre(const char* segundo) {
  const TGarminIcon* f =
      Busca([&](const TGarminIcon& fila) { return Mismo_Nombre(fila.segundo_nombre, segundo); });
  // With no match the caller's own pointer comes back, so the result lives only as long as the
  // argument does, and a null argument returns null. With a match it is a constant text of the
  // table.
  return f ? f->nombre : segundo;
}

int Numero_Alt_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  // As with Garmin numbers, a known name without an MLR code returns -1 and not the fallback:
  // "Bell" gives -1, "A" gives 65, and an unknown name gives 53. A caller that writes the code as
  // a character has to deal with the -1 first.
  return f ? f->numero_alt : 53;
}

// Codes with a row need not give their own character: 66 gives "M" and 68 gives "P". A code
// without a row, such as 75, gives its character, "K". Code 77 has no row and also gives "M", so
// both 66 and 77 lead back to 66 through Numero_Alt_Icono_Garmin.
const char* Nombre_Icono_Por_Numero_Alt(int codigo) {
  const TGarminIcon* f = Por_Numero(&TGarminIcon::numero_alt, codigo);
  if (f) return f->nombre;
  // One buffer per thread keeps simultaneous calls from overwriting each other's text. Only this
  // fallback uses it; a name found in the table is a constant and outlasts later calls.
  thread_local char texto[2];
  // Only the low byte is kept: 331 (0x14B) becomes 75, "K". A code whose low byte is 0 gives an
  // empty text.
  texto[0] = static_cast<char>(codigo & 0xFF);
  texto[1] = 0;
  return texto;
}

// Rows without a Magellan code are skipped inside the predicate, so the walk goes on to a later
// row of the same name. For "a", the row "A" matches without case but has no code; the walk passes
// it and reaches the row "a", whose code is "a". Using Por_Nombre here would stop at "A" and lose
// the code.
const char* Codigo_Corto_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Busca(
      [&](const TGarminIcon& fila) { return fila.codigo_corto && Mismo_Nombre(fila.nombre, nombre); });
  // "ai" is the code of the "Waypoint" row, so both an unknown name and a known one without a
  // code, such as "Bell", are given as a plain waypoint.
  return f ? f->codigo_corto : "ai";
}

// The whole code has to match: "a" does not stop at "Restaurant", whose code is "ac". Case counts
// too: "c" gives "Residence", while "C" matches no row.
const char* Nombre_Icono_Por_Codigo_Corto(const char* codigo) {
  const TGarminIcon* f = Busca([&](const TGarminIcon& fila) {
    // Both pointers are tested before the comparison because strcmp must not receive null: many
    // rows have no code, and the argument may be null, in which case no row matches.
    return codigo && fila.codigo_corto && std::strcmp(fila.codigo_corto, codigo) == 0;
  });
  return f ? f->nombre : "";
}
