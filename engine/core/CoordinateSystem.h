#pragma once

// The space in which Transform::rotate composes a turn.
enum CoordinateSystem {
    OBJECT,  // the object's own axes: orientation * q
    WORLD    // the parent's axes: q * orientation
};
