#pragma once

#include <QString>

class Object;

// What the user has selected of a window query.
struct SelectedQueryFeatures
{
    // The children of the query's first node, whatever their class.
    int childCount = 0;
    // Feature entries of the selected features joined by ",", numbered by position among all features.
    QString text;
};

// The features under the first child of object (the query's first node) that are selected themselves or
// through one of their descendants.
SelectedQueryFeatures GetSelectedQueryFeatures(Object& object);
