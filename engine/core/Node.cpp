/*
 * An out-of-line virtual destructor, so deleting through Node* runs derived destructors.
 */
#include "Node.h"

Node::~Node() {}
