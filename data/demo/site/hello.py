## Script (Python) "hello"
##bind context=context
##parameters=name='World'
##title=Says hello
##
return 'Hello, %s! This is Zope at %s.' % (name, context.ZopeTime().strftime('%H:%M'))
